#include "common/platform/QtTranslation.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "common/platform/gui/QtUserPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using CMessagePrompt = ScriptedUserPrompts::CMessagePrompt;

TEST(ScriptedUserPrompts, AnswersFromTheQueueAndRecordsEveryPrompt) {
    ScriptedUserPrompts prompts;
    // Answers are handed out in the order they were queued: Yes goes to the question, Ok to the
    // notice. The file name is queued through a call of its own.
    prompts.QueueAnswer(PromptAnswer::Yes);
    prompts.QueueAnswer(PromptAnswer::Ok);
    prompts.QueueFileName(QStringLiteral("/games/game.exe"));
    const PromptKind question{PromptButtons::YesNo, PromptIcon::Question};
    const PromptKind notice{PromptButtons::Ok, PromptIcon::Information};

    EXPECT_EQ(prompts.ShowMessageBox(nullptr, QStringLiteral("要更新吗？"), QStringLiteral("提示"),
                                     question),
              PromptAnswer::Yes);
    EXPECT_EQ(
        prompts.ShowMessageBox(nullptr, QStringLiteral("完成"), QStringLiteral("提示"), notice),
        PromptAnswer::Ok);
    EXPECT_EQ(prompts.AskOpenFileName(nullptr, QStringLiteral("选择"), QStringLiteral("/games"),
                                      QStringLiteral("*")),
              u"/games/game.exe");
    // The whole list is compared, so the order of the prompts and their button and icon kinds
    // count as well as their texts.
    EXPECT_EQ(
        prompts.MessagePrompts(),
        (QList<CMessagePrompt>{{QStringLiteral("要更新吗？"), QStringLiteral("提示"), question},
                               {QStringLiteral("完成"), QStringLiteral("提示"), notice}}));
    EXPECT_EQ(prompts.FilePrompts(),
              (QList<ScriptedUserPrompts::CFilePrompt>{
                  {QStringLiteral("选择"), QStringLiteral("/games"), QStringLiteral("*")}}));
}

TEST(ScriptedUserPrompts, WithoutPreparedAnswersPromptsAreDismissed) {
    ScriptedUserPrompts prompts;
    // An unanswered prompt gives the declining answer where its buttons have one, Cancel or No. A
    // box with Ok alone can give nothing but Ok.
    const struct {
        PromptButtons buttons;
        PromptAnswer answer;
    } cases[] = {
        {PromptButtons::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, PromptAnswer::No},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prompts.ShowMessageBox(nullptr, {}, {}, {c.buttons, PromptIcon::Warning}),
                  c.answer);
    EXPECT_TRUE(prompts.AskOpenFileName(nullptr, {}, {}, {}).isEmpty());
    // Prompts are recorded even when no answer was queued: three boxes from the loop and one file
    // prompt.
    EXPECT_EQ(prompts.MessagePrompts().size(), 3);
    EXPECT_EQ(prompts.FilePrompts().size(), 1);
}

// What the user saw in the box that came up, and the button the "user" pressed.
struct CSeenBox {
    QString strText;
    QString strTitle;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* pParent = nullptr;
    QMap<QMessageBox::StandardButton, QString> buttonTexts = {};
};

// Waits on the UI thread for the next modal box and presses the given button in it.
class CBoxPresser : public QObject {
public:
    // Create this before the prompt is shown, since the showing call does not return until a
    // button is pressed. The seen object is kept by reference and must outlive the presser.
    CBoxPresser(QMessageBox::StandardButton press, CSeenBox& seen) : m_press(press), m_seen(seen) {
        connect(&m_timer, &QTimer::timeout, this, &CBoxPresser::PressWhenShown);
        m_timer.start(10);
    }

private:
    void PressWhenShown() {
        // The result is null while no modal widget is up, or when it is another kind of widget;
        // the timer then tries again 10 ms later.
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        // Stopped before the click, so that one presser answers one box and cannot press into a
        // later one.
        m_timer.stop();
        // Everything is copied before the click, because the click ends the box and the widget may
        // be gone afterwards.
        m_seen = {pBox->text(), pBox->windowTitle(), pBox->icon(), pBox->standardButtons(),
                  pBox->parentWidget()};
        for (QAbstractButton* pButton : pBox->buttons())
            m_seen.buttonTexts.insert(pBox->standardButton(pButton), pButton->text());
        // m_press has to be among the box's standard buttons, as button() gives null for one that
        // is not there.
        pBox->button(m_press)->click();
    }

    QTimer m_timer;
    QMessageBox::StandardButton m_press;
    CSeenBox& m_seen;
};

TEST(QtUserPrompts, MessageBoxShowsTextCaptionButtonsAndIcon) {
    // The YesNo question appears twice with the same look but a different press, which shows that
    // the answer follows the button and not the kind of prompt.
    const struct {
        PromptKind kind;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton press;
        PromptAnswer answer;
    } cases[] = {
        {{PromptButtons::Ok, PromptIcon::None},
         QMessageBox::Ok,
         QMessageBox::NoIcon,
         QMessageBox::Ok,
         PromptAnswer::Ok},
        {{PromptButtons::Ok, PromptIcon::Information},
         QMessageBox::Ok,
         QMessageBox::Information,
         QMessageBox::Ok,
         PromptAnswer::Ok},
        {{PromptButtons::YesNo, PromptIcon::Question},
         QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question,
         QMessageBox::Yes,
         PromptAnswer::Yes},
        {{PromptButtons::YesNo, PromptIcon::Question},
         QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question,
         QMessageBox::No,
         PromptAnswer::No},
        {{PromptButtons::OkCancel, PromptIcon::Warning},
         QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Warning,
         QMessageBox::Cancel,
         PromptAnswer::Cancel},
    };
    QtUserPrompts prompts;
    QWidget owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.press));
        CSeenBox seen;
        // A new presser per case, because its timer stops for good after one box.
        CBoxPresser presser(c.press, seen);
        EXPECT_EQ(prompts.ShowMessageBox(&owner, QStringLiteral("程序无法运行，请检查文件是否完整"),
                                         QStringLiteral("Jovra"), c.kind),
                  c.answer);
        EXPECT_EQ(seen.strText, u"程序无法运行，请检查文件是否完整");
        EXPECT_EQ(seen.strTitle, u"Jovra");
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.pParent, &owner);
    }
}

TEST(QtUserPrompts, WorkerGetsTheAnswerOfABoxShownOnTheUiThread) {
    QtUserPrompts prompts;
    CSeenBox seen;
    // Created on the UI thread, so its timer fires while qWaitFor() below handles events, although
    // the prompt is asked for by the worker.
    CBoxPresser presser(QMessageBox::Yes, seen);
    // The plain answer variable is written before this flag is set and read after the join, so the
    // two threads do not touch it at once.
    std::atomic<bool> bDone = false;
    PromptAnswer answer = PromptAnswer::Cancel;
    std::thread worker([&] {
        answer =
            prompts.ShowMessageBox(nullptr, QStringLiteral("发现新版本"), QStringLiteral("升级"),
                                   {PromptButtons::YesNo, PromptIcon::Question});
        bDone = true;
    });
    // Events must be handled before the join: joining first would block the UI thread that the
    // worker needs for its box, and neither would go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bDone.load(); }, 10000));
    worker.join();
    EXPECT_EQ(answer, PromptAnswer::Yes);
    EXPECT_EQ(seen.strText, u"发现新版本");
}

// Both programs load Qt's own texts in Chinese, so that its standard buttons match the Chinese
// questions beside them.
TEST(QtUserPrompts, StandardButtonsReadChineseWithQtsTranslation) {
    // The test removes and deletes this translator itself at the end.
    QTranslator* pTranslator = InstallQtTranslation();
    ASSERT_NE(pTranslator, nullptr) << "qtbase_zh_CN.qm (qt6-translations-l10n) is missing";

    QtUserPrompts prompts;
    CSeenBox seen;
    CBoxPresser presser(QMessageBox::Cancel, seen);
    EXPECT_EQ(prompts.ShowMessageBox(nullptr, QStringLiteral("发现服务器有新版本，是否升级"),
                                     QStringLiteral("提示"),
                                     {PromptButtons::OkCancel, PromptIcon::Question}),
              PromptAnswer::Cancel);
    // These texts were noted while the box was up, so they are what the user would have read.
    EXPECT_EQ(seen.buttonTexts.value(QMessageBox::Ok), u"确定");
    EXPECT_EQ(seen.buttonTexts.value(QMessageBox::Cancel), u"取消");

    // A button box built directly, without the prompt class, must pick up the translation too.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), u"确定");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), u"取消");

    // Qt's English comes back for the tests after this one.
    QCoreApplication::removeTranslator(pTranslator);
    delete pTranslator;
    // A new box is built for this check, since its button texts are looked up when the buttons are
    // made.
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Ok).button(QDialogButtonBox::Ok)->text(), u"OK");
}

// Waits for the file dialog and picks strPath in it, or cancels when that is empty.
class CFilePicker : public QObject {
public:
    explicit CFilePicker(const QString& strPath) : m_strPath(strPath) {
        connect(&m_timer, &QTimer::timeout, this, &CFilePicker::PickWhenShown);
        m_timer.start(10);
    }
    // Read by the test after the prompt has returned, which shows that the caption reached the
    // dialog.
    QString m_strSeenTitle;

private:
    void PickWhenShown() {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!pDialog)
            return;
        m_timer.stop();
        m_strSeenTitle = pDialog->windowTitle();
        // Rejecting stands for the user's cancel, for which the prompt is expected to return an
        // empty path.
        if (m_strPath.isEmpty()) {
            pDialog->reject();
            return;
        }
        pDialog->selectFile(m_strPath);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs and takes the selected file.
        static_cast<QDialog*>(pDialog)->accept();
    }

    QTimer m_timer;
    QString m_strPath;
};

TEST(QtUserPrompts, FileDialogGivesTheChosenPathOrEmpty) {
    QTemporaryDir tempDir;
    ASSERT_TRUE(tempDir.isValid());
    const QString strGame = tempDir.filePath(QStringLiteral("game one.exe"));
    // The file has to exist, because a dialog that asks for existing files does not accept a
    // missing name. The space in the name checks that the path comes back whole.
    QFile game(strGame);
    ASSERT_TRUE(game.open(QIODevice::WriteOnly));
    game.close();

    QtUserPrompts prompts;
    // The value is both the pick and the expected result: the full path comes back unchanged, and
    // the empty string means cancel and comes back empty.
    for (const QString& strPick : {strGame, QString()}) {
        CFilePicker picker(strPick);
        EXPECT_EQ(prompts.AskOpenFileName(nullptr, QStringLiteral("设置目录"), tempDir.path(),
                                          QStringLiteral("Programs (*)")),
                  strPick);
        EXPECT_EQ(picker.m_strSeenTitle, u"设置目录");
    }
}

} // namespace
