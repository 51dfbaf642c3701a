#include "desk/shell/DialogSet.h"

#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFrame.h"
#include "tests/support/SettingsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

#include <ostream>
#include <vector>

// Readable failures for rectangles.
static void PrintTo(const QRect& rc, std::ostream* pStream) {
    *pStream << "QRect(" << rc.x() << ", " << rc.y() << ", " << rc.width() << ", " << rc.height()
             << ")";
}

namespace {

// The dialog as the desktop opens it: a new window of its own, shown at once. Whatever the test
// leaves open goes with it.
class DialogSetTest : public CSettingsFixture {
protected:
    void TearDown() override {
        // Dialogs that closed and were destroyed have left null pointers behind, and deleting null
        // does nothing.
        for (const QPointer<CDialogSet>& pDialog : m_opened)
            delete pDialog.data();
        CSettingsFixture::TearDown();
    }

    QPointer<CDialogSet> Open() {
        auto* pDialog = new CDialogSet(m_strAppDir);
        m_opened.emplace_back(pDialog);
        pDialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDialog));
        return pDialog;
    }

    // The lookup needs both name and class to match, so a check box turned into a radio button is
    // reported as missing under its name.
    template <class T> static T* Control(CDialogSet* pDialog, const char* pszName) {
        T* pControl = pDialog->findChild<T*>(QString::fromLatin1(pszName));
        EXPECT_NE(pControl, nullptr) << pszName;
        return pControl;
    }

    // With no position given, the click lands in the middle of the control. The assertion leaves
    // only this helper, not the calling test.
    static void Click(CDialogSet* pDialog, const char* pszName) {
        QWidget* pControl = Control<QWidget>(pDialog, pszName);
        ASSERT_NE(pControl, nullptr);
        QTest::mouseClick(pControl, Qt::LeftButton);
    }

    // Closed dialogs delete themselves once the event loop gets to it.
    static bool IsGone(const QPointer<CDialogSet>& pDialog) {
        // Without this the pointer would still be set right after a close, as deferred deletes
        // wait for an event loop that the test does not run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pDialog.isNull();
    }

    // The tests fill this by position, so the field order matters: {true, false, true, false}
    // means autostart on, automin off, exit to tray, ask before updating.
    struct Choices {
        bool bAutostart, bAutomin, bExitToTray, bAutoUpdate;
    };

    // Both buttons of each radio pair are checked, so a pair with both or neither selected fails
    // too.
    static void ExpectShown(CDialogSet* pDialog, const Choices& choices) {
        EXPECT_EQ(Control<QCheckBox>(pDialog, "autostart")->isChecked(), choices.bAutostart);
        EXPECT_EQ(Control<QCheckBox>(pDialog, "automin")->isChecked(), choices.bAutomin);
        EXPECT_EQ(Control<QRadioButton>(pDialog, "exitToTray")->isChecked(), choices.bExitToTray);
        EXPECT_EQ(Control<QRadioButton>(pDialog, "exitProgram")->isChecked(), !choices.bExitToTray);
        EXPECT_EQ(Control<QRadioButton>(pDialog, "autoUpdate")->isChecked(), choices.bAutoUpdate);
        EXPECT_EQ(Control<QRadioButton>(pDialog, "askUpdate")->isChecked(), !choices.bAutoUpdate);
    }

    // Flags are stored as "1" or "0", with exit=1 standing for the tray. The autostart entry has
    // to agree with its flag, and when present it must start this desktop, which a stale entry
    // left in place would not.
    void ExpectStored(const Choices& choices) const {
        auto flag = [](bool bOn) { return bOn ? QStringLiteral("1") : QStringLiteral("0"); };
        EXPECT_EQ(SystemValue(USERCFG_KEY_AUTOSTART), flag(choices.bAutostart));
        EXPECT_EQ(SystemValue(USERCFG_KEY_AUTOMIN), flag(choices.bAutomin));
        EXPECT_EQ(SystemValue(USERCFG_KEY_EXIT), flag(choices.bExitToTray));
        EXPECT_EQ(SystemValue(USERCFG_KEY_AUTOUPDATE), flag(choices.bAutoUpdate));
        EXPECT_EQ(HasAutostartEntry(), choices.bAutostart);
        if (choices.bAutostart) {
            EXPECT_TRUE(EntryStartsThisDesktop());
        }
    }

    std::vector<QPointer<CDialogSet>> m_opened;
};

TEST_F(DialogSetTest, ControlsSitAtTheirConvertedRectangles) {
    const QPointer<CDialogSet> pDialog = Open();
    EXPECT_EQ(pDialog->geometry(), QRect(0, 0, 340, 330));
    EXPECT_TRUE(pDialog->isWindow());

    const struct {
        const char* pszName;
        QRect rc;
    } controls[] = {
        {"autostart", QRect(83, 86, 12, 13)},   {"automin", QRect(83, 117, 12, 13)},
        {"exitToTray", QRect(83, 176, 15, 16)}, {"exitProgram", QRect(179, 176, 15, 16)},
        {"autoUpdate", QRect(83, 236, 15, 16)}, {"askUpdate", QRect(179, 237, 15, 16)},
        {"ok", QRect(80, 286, 60, 20)},         {"cancel", QRect(212, 286, 60, 20)},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.pszName);
        const QWidget* pControl = Control<QWidget>(pDialog, control.pszName);
        ASSERT_NE(pControl, nullptr);
        EXPECT_EQ(pControl->geometry(), control.rc);
        EXPECT_TRUE(pControl->isVisible());
    }

    const struct {
        const char* pszText;
        QRect rc;
    } labels[] = {
        {"开机自动运行", QRect(102, 86, 74, 13)},
        {"运行工具时自动最小化", QRect(102, 117, 122, 13)},
        {"隐藏到托盘", QRect(104, 176, 62, 13)},
        {"退出程序", QRect(197, 176, 50, 13)},
        {"自动更新", QRect(102, 237, 50, 13)},
        {"提示更新", QRect(197, 237, 50, 13)},
    };
    const QList<QLabel*> shown = pDialog->findChildren<QLabel*>();
    // The count makes the table complete: a label added to the dialog without a row here fails. It
    // also stops the test before the lookups.
    ASSERT_EQ(shown.size(), qsizetype(std::size(labels)));
    for (const auto& label : labels) {
        SCOPED_TRACE(label.pszText);
        // Labels are identified by their text, so a changed wording shows up as a label not found.
        const auto it = std::find_if(shown.begin(), shown.end(), [&](const QLabel* pLabel) {
            return pLabel->text() == QString::fromUtf8(label.pszText);
        });
        // Fatal, because the iterator is dereferenced on the next line.
        ASSERT_NE(it, shown.end());
        EXPECT_EQ((*it)->geometry(), label.rc);
    }
}

TEST_F(DialogSetTest, DrawsItsBackgroundInsideTheSharedOutline) {
    const QPointer<CDialogSet> pDialog = Open();
    const QImage imgBackground = LoadPngResource(151);
    const QImage imgShown = pDialog->grab().toImage();
    // The sample points lie clear of all controls and labels: above them, in the gap between the
    // rows at 117 and 176, and below the buttons, which end at y 305.
    for (const QPoint pt : {QPoint(40, 12), QPoint(170, 150), QPoint(300, 320)}) {
        SCOPED_TRACE(pt.x());
        EXPECT_EQ(imgShown.pixelColor(pt), imgBackground.pixelColor(pt));
    }
    EXPECT_EQ(pDialog->mask(), CutCornerRegion(QSize(340, 330)));
}

TEST_F(DialogSetTest, ShowsTheStoredSettings) {
    // The third row fixes how values are read: the text must be exactly 1 apart from the blank
    // before it, so "01", "yes" and an empty value are off while " 1" is on. Missing keys are off,
    // as is everything when there is no file.
    const struct {
        const char* pszLines;
        Choices shown;
    } cases[] = {
        {nullptr, {false, false, false, false}},
        {"autostart=1\nautomin=1\nexit=1\nautoupdate=1\n", {true, true, true, true}},
        {"autostart=01\nautomin=yes\nexit=\nautoupdate= 1\n", {false, false, false, true}},
        {"automin=1\nexit=1\n", {false, true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines ? c.pszLines : "no usercfg.dat");
        // Needed for the row without lines, which must not find a file from an earlier case.
        QFile::remove(UserConfigPath(m_strAppDir));
        if (c.pszLines)
            WriteSystemSection(c.pszLines);
        const QPointer<CDialogSet> pDialog = Open();
        ExpectShown(pDialog, c.shown);
        pDialog->close();
    }
}

TEST_F(DialogSetTest, OkWithoutChangesRewritesAllFourAndTheEntry) {
    const struct {
        const char* pszLines;
        Choices stored;
    } cases[] = {
        {"", {false, false, false, false}},
        {"autostart=yes\nautomin=01\n", {false, false, false, false}},
        {"autostart=1\nautomin=1\nexit=1\nautoupdate=1\n", {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        // Every case starts with an outdated entry, so OK has to act on it in both directions:
        // replace it when autostart is on, remove it when off.
        WriteStaleEntry();
        WriteSystemSection(QByteArray("firststart=1\n") + c.pszLines);
        const QPointer<CDialogSet> pDialog = Open();
        // Nothing was clicked, yet the values are written in their plain form: autostart=yes was
        // shown as off and is therefore stored as 0.
        Click(pDialog, "ok");
        EXPECT_TRUE(IsGone(pDialog));
        ExpectStored(c.stored);
        EXPECT_EQ(SystemValue(USERCFG_KEY_FIRSTSTART), u"1") << "other keys stay";
    }
}

TEST_F(DialogSetTest, OkStoresTheChoicesClicked) {
    QPointer<CDialogSet> pDialog = Open();
    for (const char* pszName : {"autostart", "automin", "exitToTray", "autoUpdate"})
        Click(pDialog, pszName);
    ExpectShown(pDialog, {true, true, true, true});
    Click(pDialog, "ok");
    ExpectStored({true, true, true, true});

    pDialog = Open();
    // This dialog starts from the four choices just stored. A click on the check box toggles it
    // off, a click on a radio button selects it, and automin, left alone, stays on.
    for (const char* pszName : {"autostart", "exitProgram", "askUpdate"})
        Click(pDialog, pszName);
    ExpectShown(pDialog, {false, true, false, false});
    Click(pDialog, "ok");
    ExpectStored({false, true, false, false});
}

// As the platform's controls do, a click on a control's text acts as one on the control.
TEST_F(DialogSetTest, ClicksOnTheTextsActAsClicksOnTheControls) {
    QPointer<CDialogSet> pDialog = Open();
    const auto clickText = [&](const QString& strText) {
        const QList<QLabel*> labels = pDialog->findChildren<QLabel*>();
        const auto it = std::find_if(labels.begin(), labels.end(), [&](const QLabel* pLabel) {
            return pLabel->text() == strText;
        });
        ASSERT_NE(it, labels.end()) << strText.toStdString();
        QTest::mouseClick(*it, Qt::LeftButton);
    };
    for (const char16_t* pszText :
         {u"开机自动运行", u"运行工具时自动最小化", u"隐藏到托盘", u"自动更新"})
        clickText(QString::fromUtf16(pszText));
    ExpectShown(pDialog, {true, true, true, true});
    EXPECT_TRUE(Control<QRadioButton>(pDialog, "autoUpdate")->hasFocus());
    for (const char16_t* pszText : {u"开机自动运行", u"退出程序", u"提示更新"})
        clickText(QString::fromUtf16(pszText));
    ExpectShown(pDialog, {false, true, false, false});
    Click(pDialog, "ok");
    ExpectStored({false, true, false, false});
}

// The small control has no room for a focus cue: its text shows it, once the keyboard moved there.
TEST_F(DialogSetTest, TheTextOfTheFocusedControlShowsTheKeyboardFocus) {
    QPointer<CDialogSet> pDialog = Open();
    pDialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pDialog));
    QLabel* pText = nullptr;
    for (QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
        if (pLabel->text() == QStringLiteral("运行工具时自动最小化"))
            pText = pLabel;
    }
    ASSERT_NE(pText, nullptr);
    QCheckBox* pAutomin = Control<QCheckBox>(pDialog, "automin");
    const QImage imgPlain = pText->grab().toImage();

    Control<QCheckBox>(pDialog, "autostart")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(pAutomin->hasFocus());
    EXPECT_NE(pText->grab().toImage(), imgPlain);

    QTest::mouseClick(pText, Qt::LeftButton);
    EXPECT_TRUE(pAutomin->hasFocus());
    EXPECT_EQ(pText->grab().toImage(), imgPlain);
}

TEST_F(DialogSetTest, CancelAndEscapeCloseWithoutWriting) {
    for (const bool bEscape : {false, true}) {
        SCOPED_TRACE(bEscape ? "escape" : "cancel");
        WriteStaleEntry();
        // "yes" is a value that OK would turn into 0 or 1, and automin is absent. Any rewrite
        // would therefore alter the bytes compared below, even if the clicks were ignored.
        WriteSystemSection("autostart=yes\nexit=1\n");
        const QPointer<CDialogSet> pDialog = Open();
        for (const char* pszName : {"autostart", "automin", "exitProgram", "autoUpdate"})
            Click(pDialog, pszName);
        if (bEscape)
            QTest::keyClick(pDialog, Qt::Key_Escape);
        else
            Click(pDialog, "cancel");
        EXPECT_TRUE(IsGone(pDialog));
        EXPECT_EQ(UserConfigBytes(), "[system]\nautostart=yes\nexit=1\n");
        EXPECT_TRUE(HasAutostartEntry());
    }
}

TEST_F(DialogSetTest, OfTwoOpenDialogsTheLastOkWins) {
    const QPointer<CDialogSet> pFirst = Open();
    // Both are open before either saves, so the second one still holds the all-off state it read
    // at the start.
    const QPointer<CDialogSet> pSecond = Open();
    Click(pFirst, "autostart");
    Click(pFirst, "exitToTray");
    Click(pFirst, "ok");
    ExpectStored({true, false, true, false});
    // Delivering the deletes for the first dialog must leave the second one alive for the clicks
    // that follow.
    ASSERT_FALSE(IsGone(pSecond));
    Click(pSecond, "automin");
    Click(pSecond, "ok");
    // OK writes all four choices of its own dialog rather than just the changed ones. The second
    // never saw autostart and the tray being turned on, so it sets both back to off.
    ExpectStored({false, true, false, false});
}

} // namespace
