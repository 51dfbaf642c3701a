#include "desk/shell/DeskMenus.h"

#include "desk/shell/DialogAbout.h"
#include "desk/shell/DialogSet.h"
#include "desk/shell/JovraDlg.h"
#include "desk/shell/MainControls.h"
#include "desk/shell/TrayClicks.h"
#include "desk/skin/DeskMessages.h"
#include "desk/skin/PngButton.h"
#include "tests/desk/shell/UrlCatcher.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/XvfbDisplay.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWindow>

#include <memory>
#include <vector>

using namespace std::chrono_literals;

using namespace Qt::StringLiterals;

namespace {

// A menu entry reduced to what the tests compare; the defaulted equality lets whole lists be
// compared at once.
struct CItem {
    int nCommand; // 0: a separator
    QString strText;
    bool operator==(const CItem&) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of CItem.
// Without it a failed comparison would show raw bytes.
void PrintTo(const CItem& item, std::ostream* pStream) {
    *pStream << item.nCommand << " \"" << item.strText.toStdString() << '"';
}

// The command number travels in the action's data. An action without data would also give 0 and be
// told from a separator only by its text.
std::vector<CItem> Items(const QMenu& menu) {
    std::vector<CItem> items;
    for (const QAction* pAction : menu.actions())
        items.push_back({pAction->isSeparator() ? 0 : pAction->data().toInt(), pAction->text()});
    return items;
}

TEST(DeskMenus, TrayMenuOffersWhatTheWindowLacksAndMainMenuHasFiveItems) {
    QMenu tray;
    FillTrayMenu(tray);
    const std::vector<CItem> trayItems = {{32773, QStringLiteral("显示窗口")},
                                          {0, {}},
                                          {32776, QStringLiteral("关于")},
                                          {0, {}},
                                          {32775, QStringLiteral("退出")}};
    EXPECT_EQ(Items(tray), trayItems);
    // Only the first entry depends on the window. It is switched both ways, so the change back is
    // checked as well.
    SetTrayMenuWindowVisible(tray, true);
    EXPECT_EQ(tray.actions().first()->text(), u"隐藏窗口");
    SetTrayMenuWindowVisible(tray, false);
    EXPECT_EQ(tray.actions().first()->text(), u"显示窗口");

    QMenu main;
    FillMainMenu(main);
    // Exit carries the same number, 32775, in both menus although the texts differ, while the two
    // about entries have numbers of their own.
    const std::vector<CItem> mainItems = {{1174, QStringLiteral("官方网站")},
                                          {1175, QStringLiteral("个人设置")},
                                          {1176, QStringLiteral("检查更新")},
                                          {1177, QStringLiteral("关于Jovra")},
                                          {32775, QStringLiteral("退    出")}};
    EXPECT_EQ(Items(main), mainItems);
}

// A tray's notifications for the clicks of one case, as XEmbed trays (a single click, then the
// double-click) and StatusNotifierItem trays (single clicks only) send them. Notifications sent
// one after another come within the double-click interval; with an interval of 0 it has passed
// once events are processed.
TEST(TrayClicks, AClickOrADoubleClickAsksOnceAndTheMenuAsksNothing) {
    using enum QSystemTrayIcon::ActivationReason;
    // Both counts are totals, not increments. With Trigger and DoubleClick the first notification
    // only starts the wait; the second asks at once and ends the wait, so the total stays 1. Two
    // Triggers within the interval also count as one double-click, and Context drops a waiting
    // click.
    const struct {
        const char* pszName;
        std::vector<QSystemTrayIcon::ActivationReason> reasons;
        int nAtOnce;        // toggles asked for right after the notifications
        int nAfterInterval; // and once the double-click interval has passed
    } cases[] = {
        {"XEmbed double-click", {Trigger, DoubleClick}, 1, 1},
        {"XEmbed two double-clicks", {Trigger, DoubleClick, Trigger, DoubleClick}, 2, 2},
        {"double-click alone", {DoubleClick}, 1, 1},
        {"StatusNotifierItem click", {Trigger}, 0, 1},
        {"StatusNotifierItem double-click", {Trigger, Trigger}, 1, 1},
        {"menu", {Context}, 0, 0},
        {"click, then the menu", {Trigger, Context}, 0, 0},
        {"middle button", {MiddleClick}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A new filter for each row keeps a waiting click from reaching the next. Even with an
        // interval of 0 the waiting click needs the event loop, which is why the first count is
        // taken before events are processed.
        CTrayClicks clicks(0ms);
        QSignalSpy toggles(&clicks, &CTrayClicks::ToggleRequested);
        for (const QSystemTrayIcon::ActivationReason eReason : c.reasons)
            clicks.OnActivated(eReason);
        EXPECT_EQ(toggles.count(), c.nAtOnce);
        QCoreApplication::processEvents();
        EXPECT_EQ(toggles.count(), c.nAfterInterval);
    }
}

TEST(TrayClicks, ASingleClickWaitsForTheDoubleClickInterval) {
    // An hour cannot pass during the test, so the one signal at the end can come only from the
    // double-click.
    CTrayClicks clicks(1h);
    QSignalSpy toggles(&clicks, &CTrayClicks::ToggleRequested);
    clicks.OnActivated(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    EXPECT_EQ(toggles.count(), 0);
    clicks.OnActivated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(toggles.count(), 1);
}

class MainWindowMenusTest : public CSettingsFixture {
protected:
    void SetUp() override {
        CSettingsFixture::SetUp();
        m_context.m_strAppDir = m_strAppDir;
        // The windows get a plain pointer to this member. They are local to the test bodies and so
        // are gone before the fixture is.
        m_context.m_pPrompts = &m_prompts;
        // Pauses of 0 keep the tests from waiting, and a report interval of an hour does not run
        // out during one.
        m_context.m_serverLinkPauses = {0ms, 0ms};
        m_context.m_retryReportInterval = 1h;
        // Answers in place of the system, so the result does not depend on whether the desktop
        // running the tests has a tray.
        m_context.m_fnTrayAvailable = [] { return true; };
        // No report server: the start-up run ends at once.
        m_context.m_serverLinkSteps = {};
        // The two hosts differ, so an opened address shows which of them was used.
        m_context.m_settings.m_strProductHost = QStringLiteral("http://127.0.0.1:8130");
        m_context.m_settings.m_strForumHost = QStringLiteral("https://forum.test:8443");
    }

    std::unique_ptr<CJovraDlg> Open() {
        auto pDlg = std::make_unique<CJovraDlg>(m_context);
        pDlg->InitDialog();
        pDlg->show();
        // Clicks and position checks need a window that is really on screen. EXPECT is used
        // because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    // Closes into the tray and shows the window again, so that the tray icon is there.
    std::unique_ptr<CJovraDlg> OpenWithTrayIcon() {
        // The flag has to be in the file before the close button is clicked; the click then sends
        // the window to the tray, and the icon and its menu exist from there on.
        WriteSystemSection("exit=1\n");
        auto pDlg = Open();
        QTest::mouseClick(pDlg->Button(IDC_CLOSE), Qt::LeftButton);
        EXPECT_NE(pDlg->TrayIcon(), nullptr);
        EXPECT_NE(pDlg->TrayMenu(), nullptr);
        pDlg->BringToFront();
        return pDlg;
    }

    // The command returns while the menu is still open, so the menu can be looked up by its object
    // name. The result is null when none was opened, which callers have to check.
    static QMenu* OpenMainMenu(CJovraDlg& dlg) {
        dlg.OnCommand(IDC_MAIN_MENU);
        return dlg.findChild<QMenu*>(QStringLiteral("mainMenu"));
    }

    static QString TrayMenuFirstItem(CJovraDlg& dlg) {
        // Emitting the signal stands in for opening the menu and gives the window the chance to
        // bring the first entry up to date before its text is read.
        emit dlg.TrayMenu()->aboutToShow();
        return dlg.TrayMenu()->actions().first()->text();
    }

    // The dialogs of a class that are open: windows of their own, so not the main window's
    // children.
    template <class T> static QList<T*> OpenDialogs() {
        // The application's list of top-level widgets holds hidden ones too and promises no order,
        // so callers check visibility themselves and do not rely on positions.
        QList<T*> dialogs;
        for (QWidget* pWindow : QApplication::topLevelWidgets()) {
            if (auto* pDialog = qobject_cast<T*>(pWindow))
                dialogs.append(pDialog);
        }
        return dialogs;
    }

    CJovraDlgContext m_context;
    ScriptedUserPrompts m_prompts;
};

TEST_F(MainWindowMenusTest, TrayMenuFirstItemFollowsTheWindow) {
    auto pDlg = OpenWithTrayIcon();
    EXPECT_EQ(TrayMenuFirstItem(*pDlg), u"隐藏窗口");
    QTest::mouseClick(pDlg->Button(IDC_CLOSE), Qt::LeftButton);
    ASSERT_FALSE(pDlg->isVisible());
    EXPECT_EQ(TrayMenuFirstItem(*pDlg), u"显示窗口");

    // The same action shows a hidden window and hides a visible one; its text tells which comes
    // next.
    pDlg->TrayMenu()->actions().first()->trigger();
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(TrayMenuFirstItem(*pDlg), u"隐藏窗口");
    pDlg->TrayMenu()->actions().first()->trigger();
    EXPECT_FALSE(pDlg->isVisible());
}

TEST_F(MainWindowMenusTest, TrayDoubleClickHidesAMinimisedWindowAndRestoresIt) {
    auto pDlg = OpenWithTrayIcon();
    QTest::mouseClick(pDlg->Button(IDC_MINIMIZE), Qt::LeftButton);
    ASSERT_TRUE(pDlg->isMinimized());
    // Qt counts a minimised window as visible. That is why the first double-click hides it and
    // only the second brings it back, no longer minimised.
    ASSERT_TRUE(pDlg->isVisible());

    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(pDlg->isVisible());
    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_FALSE(pDlg->isMinimized());

    // The menu and other icons change nothing; the notification answers 1 all the same.
    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(pDlg->OnDeskMessage(WM_DESK_TRAY, 163, QSystemTrayIcon::DoubleClick), 1);
    EXPECT_TRUE(pDlg->isVisible());
}

// The window's state as the window manager keeps it: "Normal", "Iconic", or empty when unmapped.
QString WindowManagerState(const CJovraDlg& dlg) {
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(dlg.winId()), u"WM_STATE"_s});
    xprop.waitForFinished(10000);
    const QString strOutput = QString::fromLatin1(xprop.readAllStandardOutput());
    const qsizetype nAt = strOutput.indexOf(u"window state: "_s);
    return nAt < 0 ? QString() : strOutput.mid(nAt + 14).section(u'\n', 0, 0).trimmed();
}

bool IsWindowManaged(const XvfbDisplay& xvfb) {
    QProcess xprop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, xvfb.Display());
    xprop.setProcessEnvironment(environment);
    xprop.start(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
    xprop.waitForFinished(10000);
    return xprop.readAllStandardOutput().contains("window id");
}

// Under X11 with a window manager: minimised, restored from the taskbar, closed to the tray and
// shown from the tray, the window comes back restored. The test runs itself again on a display of
// its own with Openbox managing the windows.
TEST_F(MainWindowMenusTest, FromTheTrayAWindowRestoredByTheWindowManagerComesBackRestored) {
    if (QGuiApplication::platformName() != u"xcb"_s) {
        XvfbDisplay xvfb;
        ASSERT_FALSE(xvfb.Display().isEmpty());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, xvfb.Display());
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        QProcess manager;
        manager.setProcessEnvironment(environment);
        manager.start(u"openbox"_s, {});
        ASSERT_TRUE(manager.waitForStarted(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return IsWindowManaged(xvfb); }, 10000));
        QProcess self;
        self.setProcessEnvironment(environment);
        self.setProcessChannelMode(QProcess::MergedChannels);
        const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
        self.start(QCoreApplication::applicationFilePath(),
                   {u"--gtest_filter=%1.%2"_s.arg(QString::fromLatin1(pTest->test_suite_name()),
                                                  QString::fromLatin1(pTest->name()))});
        ASSERT_TRUE(self.waitForFinished(60000));
        const QByteArray baOutput = self.readAll();
        EXPECT_EQ(self.exitCode(), 0) << baOutput.toStdString();
        EXPECT_TRUE(baOutput.contains("[  PASSED  ] 1 test")) << baOutput.toStdString();
        manager.terminate();
        manager.waitForFinished(10000);
        return;
    }
    auto pDlg = OpenWithTrayIcon();
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowManagerState(*pDlg) == u"Normal"_s; }, 10000));
    // A window manager still settling a new window may drop the request: the user clicks again.
    bool bIconic = false;
    for (int nClick = 0; nClick < 5 && !bIconic; ++nClick) {
        QTest::mouseClick(pDlg->Button(IDC_MINIMIZE), Qt::LeftButton);
        bIconic = QTest::qWaitFor([&] { return WindowManagerState(*pDlg) == u"Iconic"_s; }, 2000);
    }
    ASSERT_TRUE(bIconic);
    // Until the messages of the minimise have arrived: Qt takes the window for restored then.
    (void)QTest::qWaitFor([&] { return !pDlg->isMinimized(); }, 2000);
    // The taskbar asks the window manager to activate the window.
    QProcess activate;
    activate.start(u"xdotool"_s, {u"windowactivate"_s, QString::number(pDlg->winId())});
    ASSERT_TRUE(activate.waitForFinished(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowManagerState(*pDlg) == u"Normal"_s; }, 10000));
    // Qt may go on taking the window for minimised: the tray must bring it back restored either
    // way.
    (void)QTest::qWaitFor([&] { return !pDlg->isMinimized(); }, 2000);
    QTest::mouseClick(pDlg->Button(IDC_CLOSE), Qt::LeftButton);
    ASSERT_FALSE(pDlg->isVisible());

    pDlg->TrayMenu()->actions().first()->trigger();
    // The window manager maps it in the first state it asks for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !WindowManagerState(*pDlg).isEmpty(); }, 10000));
    EXPECT_EQ(WindowManagerState(*pDlg), u"Normal"_s);
}

// Trays that speak the StatusNotifierItem protocol report single clicks only; an XEmbed tray
// reports a double-click as a single click followed by the double-click. The window takes the
// user's double-click interval, here 0: it has passed once events are processed.
TEST_F(MainWindowMenusTest, TraySingleClickTogglesWhenNoDoubleClickFollows) {
    QStyleHints* pHints = QGuiApplication::styleHints();
    const int nOldInterval = pHints->mouseDoubleClickInterval();
    pHints->setMouseDoubleClickInterval(0);
    auto pDlg = OpenWithTrayIcon();
    // The hint belongs to the whole application, so it is put back as soon as the window has taken
    // its value; later tests keep the user's interval.
    pHints->setMouseDoubleClickInterval(nOldInterval);

    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    // Nothing has happened yet: the click is held back until the interval has passed, which needs
    // the events processed below.
    EXPECT_TRUE(pDlg->isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(pDlg->isVisible());
    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_FALSE(pDlg->isMinimized());

    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(pDlg->isVisible());
    // Processing events once more would let a click that was still waiting show the window again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pDlg->isVisible()) << "one double-click toggles once";
}

TEST_F(MainWindowMenusTest, TrayExitEndsTheRunFromInsideTheMenu) {
    auto pDlg = OpenWithTrayIcon();
    QSignalSpy finished(pDlg.get(), &QDialog::finished);
    // The exit action runs inside this menu, so the menu may not be deleted on the spot. The
    // guarded pointer turns null once it really is.
    QPointer<QMenu> pMenu = pDlg->TrayMenu();
    pMenu->actions().last()->trigger();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(pDlg->TrayIcon(), nullptr);
    // Deferred deletions are not carried out by ordinary event processing outside a running event
    // loop, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pMenu.isNull());
}

TEST_F(MainWindowMenusTest, MainMenuOpensBelowItsButtonWhereverTheWindowWasMoved) {
    auto pDlg = Open();
    const QPoint ptStart = pDlg->pos();
    // The shifts are all measured from the starting position, so they do not add up. The menu's
    // place is compared with the window's actual position after each move.
    for (const QPoint& ptShift : {QPoint(0, 0), QPoint(-120, 30), QPoint(90, -20)}) {
        pDlg->move(ptStart + ptShift);
        QMenu* pMenu = OpenMainMenu(*pDlg);
        ASSERT_NE(pMenu, nullptr);
        EXPECT_TRUE(pMenu->isVisible());
        // Button 1019 stands at (237, 9); the menu opens 5 right of and 25 below it.
        EXPECT_EQ(pMenu->pos(), pDlg->pos() + QPoint(242, 34)) << ptShift.x() << "," << ptShift.y();
        EXPECT_EQ(Items(*pMenu).size(), 5u);
        pMenu->close();
        // The closed menu has to be deleted before the next round, or the lookup by name could
        // return the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pDlg->findChild<QMenu*>(QStringLiteral("mainMenu")), nullptr);
    }
}

TEST_F(MainWindowMenusTest, PageCommandsOpenTheirAddressesOnTheConfiguredHosts) {
    struct Case {
        const char* pszName;
        std::function<void(CJovraDlg&)> fnOpen;
        QString strAddress;
    };
    const Case cases[] = {
        {"main menu 官方网站",
         [](CJovraDlg& dlg) {
             QMenu* pMenu = OpenMainMenu(dlg);
             // A failed ASSERT leaves only this lambda. The test goes on, and the address check
             // then fails too because nothing was opened.
             ASSERT_NE(pMenu, nullptr);
             pMenu->actions().first()->trigger();
             // Triggering an action from code does not close its menu, so this is done by hand.
             pMenu->close();
         },
         QStringLiteral("http://127.0.0.1:8130/desk/")},
        {"tutorial button",
         [](CJovraDlg& dlg) { QTest::mouseClick(dlg.Button(IDC_TUTORIAL), Qt::LeftButton); },
         QStringLiteral("http://127.0.0.1:8130/desk/jc.shtml")},
        {"forum button",
         [](CJovraDlg& dlg) { QTest::mouseClick(dlg.Button(IDC_FORUM), Qt::LeftButton); },
         QStringLiteral("https://forum.test:8443/forum-1122-1.html")},
    };
    auto pDlg = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A new catcher for each case holds only that case's addresses, and comparing the whole
        // list also rules out a page opened twice.
        CUrlCatcher catcher;
        c.fnOpen(*pDlg);
        EXPECT_EQ(catcher.Opened(), QStringList{c.strAddress});
    }
}

TEST_F(MainWindowMenusTest, AboutCommandsEachOpenAFurtherDialogAndSettingsOpensItsDialog) {
    auto pDlg = Open();
    pDlg->OnCommand(CMD_ABOUT);
    QMenu* pMenu = OpenMainMenu(*pDlg);
    ASSERT_NE(pMenu, nullptr);
    // Entry 3, counted from 0, is the main menu's about entry, so the two dialogs come from two
    // different commands.
    pMenu->actions().at(3)->trigger();
    pMenu->close();
    const QList<CDialogAbout*> abouts = OpenDialogs<CDialogAbout>();
    ASSERT_EQ(abouts.size(), 2);
    EXPECT_TRUE(abouts[0]->isVisible());
    EXPECT_TRUE(abouts[1]->isVisible());

    pDlg->OnCommand(CMD_SETTINGS);
    const QList<CDialogSet*> settings = OpenDialogs<CDialogSet>();
    ASSERT_EQ(settings.size(), 1);
    EXPECT_TRUE(settings[0]->isVisible());
}

// Window managers minimise a window's transients with it; these dialogs are windows of their own.
TEST_F(MainWindowMenusTest, SettingsAndAboutStayWhenTheMainWindowIsMinimisedAndGoWithIt) {
    auto pDlg = Open();
    pDlg->OnCommand(CMD_ABOUT);
    pDlg->OnCommand(CMD_SETTINGS);
    pDlg->OnCommand(CMD_ABOUT_JOVRA);
    // Guarded pointers show later which dialogs have been deleted. The about dialogs are added
    // first, so dialogs[0] is one of them and the settings dialog comes last.
    QList<QPointer<QDialog>> dialogs;
    for (QDialog* pDialog : OpenDialogs<CDialogAbout>())
        dialogs.append(pDialog);
    for (QDialog* pDialog : OpenDialogs<CDialogSet>())
        dialogs.append(pDialog);
    ASSERT_EQ(dialogs.size(), 3);
    for (const QPointer<QDialog>& pDialog : dialogs) {
        SCOPED_TRACE(pDialog->metaObject()->className());
        // The wait comes first because a widget has no window handle until its native window has
        // been created.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDialog));
        EXPECT_EQ(pDialog->parentWidget(), nullptr);
        ASSERT_NE(pDialog->windowHandle(), nullptr);
        EXPECT_EQ(pDialog->windowHandle()->transientParent(), nullptr);
        EXPECT_FALSE(pDialog->isModal());
    }

    QTest::mouseClick(pDlg->Button(IDC_MINIMIZE), Qt::LeftButton);
    ASSERT_TRUE(pDlg->isMinimized());
    for (const QPointer<QDialog>& pDialog : dialogs) {
        SCOPED_TRACE(pDialog->metaObject()->className());
        EXPECT_TRUE(pDialog->isVisible());
        EXPECT_FALSE(pDialog->isMinimized());
    }

    // One closed by the user is gone at once; the others go with the main window.
    dialogs[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialogs[0].isNull());
    pDlg->OnCommand(CMD_SETTINGS);
    // The settings dialog opened before is still there, since the closed one was an about dialog.
    // A second command opens another instead of raising the first, which makes 2.
    EXPECT_EQ(OpenDialogs<CDialogSet>().size(), 2);
    // No deferred deletions are sent after this, so the dialogs have to be gone when the window's
    // destructor returns. The last settings dialog is not in the list; the two checks for open
    // dialogs cover it.
    pDlg.reset();
    for (const QPointer<QDialog>& pDialog : dialogs)
        EXPECT_TRUE(pDialog.isNull());
    EXPECT_TRUE(OpenDialogs<CDialogSet>().isEmpty());
    EXPECT_TRUE(OpenDialogs<CDialogAbout>().isEmpty());
}

TEST_F(MainWindowMenusTest, CheckForUpdateRunsTheManualCheckOnTheWindow) {
    {
        auto pDlg = Open();
        pDlg->OnCommand(CMD_CHECK_UPDATE); // no check given: nothing happens
        EXPECT_TRUE(pDlg->isVisible());
    }
    std::vector<CJovraDlg*> checkedWindows;
    // Set before the second window is opened, because the window receives its context when it is
    // constructed.
    m_context.m_fnManualVersionCheck = [&](CJovraDlg& dlg) { checkedWindows.push_back(&dlg); };
    auto pDlg = Open();
    // Opening the window alone must not run the manual check.
    EXPECT_TRUE(checkedWindows.empty());
    QMenu* pMenu = OpenMainMenu(*pDlg);
    ASSERT_NE(pMenu, nullptr);
    pMenu->actions().at(2)->trigger();
    // Comparing the whole list shows that the check ran exactly once and was given this window.
    EXPECT_EQ(checkedWindows, std::vector<CJovraDlg*>{pDlg.get()});
}

} // namespace
