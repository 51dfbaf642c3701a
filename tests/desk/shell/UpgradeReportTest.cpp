/*
 * Checks that an upgrade is reported once: when the user settings call for a message, how the
 * dialog carrying it behaves and is painted, and that the main window shows it on one start only.
 * WriteVersionSection prepares the settings and OldFlag reads back the flag that the report
 * consumes. Dialogs that hold their caller are inspected from a zero timer set before the call,
 * since it fires inside the dialog's own event loop.
 */
#include "desk/shell/UpgradeReport.h"

#include "desk/shell/DlgUpInfo.h"
#include "desk/shell/JovraDlg.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/SettingsFixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

class UpgradeReportTest : public CSettingsFixture {
protected:
    void WriteVersionSection(const QByteArray& baLines) const {
        // Replaces the whole user settings file, so no key from an earlier case remains. The
        // section name is spelled out here and has to match USERCFG_SECTION_JOVRAVER, which
        // OldFlag reads.
        QFile file(UserConfigPath(m_strAppDir));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[jovraver]\n" + baLines);
    }

    QString OldFlag() const {
        return ReadProfileString(UserConfigPath(m_strAppDir), USERCFG_SECTION_JOVRAVER,
                                 USERCFG_KEY_OLD, QStringLiteral("<missing>"));
    }
};

TEST_F(UpgradeReportTest, ReportIsDueOnlyWhenOldIsOneAndTheVersionChanged) {
    struct Case {
        const char* pszName;
        QByteArray baSection;
        std::optional<QString> expectedMessage;
        QString strOldAfter;
    };
    // A flag of 1 is cleared even if equal versions give no message; a flag of 2 or a missing one
    // stays as it is. Versions that differ only in case count as different. The last case guards
    // the substitution: chained QString::arg calls would put the second version in place of a %2
    // that came from the first.
    const Case cases[] = {
        {"version changed", "old=1\noldversion=1.0.3\nversion=1.1.0\n",
         QStringLiteral("程序已从1.0.3版本 升级到1.1.0版本。"), QStringLiteral("0")},
        {"same version", "old=1\noldversion=1.0.3\nversion=1.0.3\n", std::nullopt,
         QStringLiteral("0")},
        {"versions differ in case", "old=1\noldversion=v1\nversion=V1\n",
         QStringLiteral("程序已从v1版本 升级到V1版本。"), QStringLiteral("0")},
        {"oldversion missing", "old=1\nversion=2.0\n",
         QStringLiteral("程序已从版本 升级到2.0版本。"), QStringLiteral("0")},
        {"old is 2", "old=2\noldversion=1.0\nversion=2.0\n", std::nullopt, QStringLiteral("2")},
        {"old missing", "oldversion=1.0\nversion=2.0\n", std::nullopt, QStringLiteral("<missing>")},
        {"placeholders inside the versions stay as they are", "old=1\noldversion=%2\nversion=%1\n",
         QStringLiteral("程序已从%2版本 升级到%1版本。"), QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteVersionSection(c.baSection);
        EXPECT_EQ(TakeUpgradeMessage(m_strAppDir), c.expectedMessage);
        EXPECT_EQ(OldFlag(), c.strOldAfter);
        EXPECT_EQ(TakeUpgradeMessage(m_strAppDir), std::nullopt) << "shown at most once";
    }
}

TEST_F(UpgradeReportTest, ReportRunsModallyCentredAndEitherButtonClosesIt) {
    for (const char* pszButton : {"close", "ok"}) {
        SCOPED_TRACE(pszButton);
        WriteVersionSection("old=1\noldversion=1.0\nversion=1.1\n");
        QString strShownMessage;
        QString strOldWhileShown;
        QRect rcShown;
        bool bClicked = false;
        QWidget parent;
        QTimer::singleShot(0, &parent, [&] {
            auto* pDlg = qobject_cast<CDlgUpInfo*>(QApplication::activeModalWidget());
            if (!pDlg)
                return;
            strShownMessage = pDlg->Message();
            // The flag is already 0 while the dialog is open, so a program ended at this point
            // does not report the upgrade again.
            strOldWhileShown = OldFlag();
            rcShown = pDlg->geometry();
            if (auto* pButton = pDlg->findChild<PngButton*>(QString::fromLatin1(pszButton))) {
                QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(5, 5));
                bClicked = true;
            }
        });
        // A dialog left open would hold the test here; this ends it.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, &parent, [] {
            if (QWidget* pModal = QApplication::activeModalWidget())
                pModal->close();
        });
        guard.start(10000);

        ShowUpgradeReport(&parent, m_strAppDir);
        // The guard timer also ends the call, so only this shows that the button was found and
        // clicked.
        EXPECT_TRUE(bClicked);
        EXPECT_EQ(strShownMessage, u"程序已从1.0版本 升级到1.1版本。");
        EXPECT_EQ(strOldWhileShown, u"0");
        EXPECT_EQ(rcShown.size(), QSize(360, 200));
        // The centre is measured against the available area of the screen, not against the parent,
        // which is never shown. Two pixels leave room for the rounding in QRect::center.
        const QPoint ptOffset = rcShown.center() - parent.screen()->availableGeometry().center();
        EXPECT_LE(ptOffset.manhattanLength(), 2);
    }
}

TEST_F(UpgradeReportTest, MainWindowShowsTheReportOnceAfterItsViewsAreBuilt) {
    WriteVersionSection("old=1\noldversion=1.0\nversion=1.1\n");
    ScriptedUserPrompts prompts;
    CJovraDlgContext context;
    context.m_strAppDir = m_strAppDir;
    context.m_pPrompts = &prompts;
    context.m_retryReportInterval = std::chrono::hours(1);
    // The settings are written once for both starts: the first consumes the flag, so the second
    // must show nothing.
    for (int nStart = 0; nStart < 2; ++nStart) {
        SCOPED_TRACE(nStart);
        CJovraDlg dlg(context);
        QString strShownMessage;
        bool bViewsBuilt = false;
        QTimer::singleShot(0, &dlg, [&] {
            auto* pReport = qobject_cast<CDlgUpInfo*>(QApplication::activeModalWidget());
            if (!pReport)
                return;
            strShownMessage = pReport->Message();
            bViewsBuilt = g_pMainDlg == &dlg;
            pReport->close();
        });
        dlg.InitDialog();
        // Lets the timer fire on the second start, where no dialog ran an event loop; it then
        // finds no modal window and returns.
        QCoreApplication::processEvents();
        EXPECT_EQ(strShownMessage,
                  nStart == 0 ? QStringLiteral("程序已从1.0版本 升级到1.1版本。") : QString());
        EXPECT_EQ(bViewsBuilt, nStart == 0);
    }
}

// The box around the pixels of a band that are far from the background picture.
QRect TextBox(const QImage& shot, const QImage& background, const QRect& rcBand) {
    // A grey value of 250 over 120 counts and 200 over 120 does not, so faint edge pixels drop
    // out. Uniting a null QRect with a pixel gives that pixel's rectangle, and the result stays
    // null when nothing stands out. Both images must share one scale and cover the band.
    QRect rcBox;
    for (int y = rcBand.top(); y <= rcBand.bottom(); ++y)
        for (int x = rcBand.left(); x <= rcBand.right(); ++x)
            if (qAbs(qGray(shot.pixel(x, y)) - qGray(background.pixel(x, y))) > 100)
                rcBox |= QRect(x, y, 1, 1);
    return rcBox;
}

TEST_F(UpgradeReportTest, ReportPaintsTitleMessageAndThanksOverTheSkin) {
    CDlgUpInfo dlg;
    dlg.SetMessage(QStringLiteral("程序已从1.0版本 升级到1.1版本。"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QImage shot = dlg.grab().toImage();
    const QImage background = LoadPngResource(166);

    const QRect rcTitle = TextBox(shot, background, QRect(38, 10, 162, 15));
    ASSERT_FALSE(rcTitle.isEmpty());
    EXPECT_LE(rcTitle.left(), 40) << "left-aligned";
    bool bLightTitle = false;
    for (int y = rcTitle.top(); y <= rcTitle.bottom(); ++y)
        for (int x = rcTitle.left(); x <= rcTitle.right(); ++x)
            bLightTitle = bLightTitle || qGray(shot.pixel(x, y)) >= 240;
    EXPECT_TRUE(bLightTitle);

    // Message from y 110, thanks from y 130: each a dark line centred on the dialog.
    for (const QRect& rcBand : {QRect(30, 110, 300, 18), QRect(30, 130, 300, 18)}) {
        // The bands do not overlap and lie evenly about x 180, half the dialog's width of 360, so
        // any offset comes from the text.
        const QRect rcText = TextBox(shot, background, rcBand);
        ASSERT_FALSE(rcText.isEmpty()) << rcBand.y();
        // Full-width punctuation ends both lines with a few blank pixels of its cell.
        EXPECT_LE(qAbs(rcText.center().x() - 180), 8) << rcBand.y();
        bool bBlack = false;
        for (int y = rcText.top(); y <= rcText.bottom(); ++y)
            for (int x = rcText.left(); x <= rcText.right(); ++x)
                bBlack = bBlack || qGray(shot.pixel(x, y)) < 40;
        EXPECT_TRUE(bBlack) << rcBand.y();
    }
    const QRect rcMessage = TextBox(shot, background, QRect(30, 110, 300, 18));
    const QRect rcThanks = TextBox(shot, background, QRect(30, 130, 300, 18));
    EXPECT_GT(rcMessage.width(), rcThanks.width()) << "the sentence is the longer line";
}

} // namespace
