#include "desk/shell/DeskMenus.h"

#include "common/platform/ScriptedUserPrompts.h"
#include "desk/shell/DeskMessages.h"
#include "desk/shell/DialogAbout.h"
#include "desk/shell/DialogSet.h"
#include "desk/shell/JovraDlg.h"
#include "desk/shell/MainControls.h"
#include "desk/shell/PngButton.h"
#include "tests/desk/shell/SettingsFixture.h"
#include "tests/desk/shell/UrlCatcher.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

struct CItem {
    int nCommand; // 0: a separator
    QString strText;
    bool operator==(const CItem&) const = default;
};

void PrintTo(const CItem& item, std::ostream* pStream) {
    *pStream << item.nCommand << " \"" << item.strText.toStdString() << '"';
}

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
    SetTrayMenuWindowVisible(tray, true);
    EXPECT_EQ(tray.actions().first()->text(), u"隐藏窗口");
    SetTrayMenuWindowVisible(tray, false);
    EXPECT_EQ(tray.actions().first()->text(), u"显示窗口");

    QMenu main;
    FillMainMenu(main);
    const std::vector<CItem> mainItems = {{1174, QStringLiteral("官方网站")},
                                          {1175, QStringLiteral("个人设置")},
                                          {1176, QStringLiteral("检查更新")},
                                          {1177, QStringLiteral("关于Jovra")},
                                          {32775, QStringLiteral("退    出")}};
    EXPECT_EQ(Items(main), mainItems);
}

class MainWindowMenusTest : public CSettingsFixture {
protected:
    void SetUp() override {
        CSettingsFixture::SetUp();
        m_context.m_strAppDir = m_strAppDir;
        m_context.m_pPrompts = &m_prompts;
        m_context.m_serverLinkPauses = {0ms, 0ms};
        m_context.m_retryReportInterval = 1h;
        m_context.m_fnTrayAvailable = [] { return true; };
        // No report server: the start-up run ends at once.
        m_context.m_serverLinkSteps = {};
        m_context.m_settings.m_strProductHost = QStringLiteral("http://127.0.0.1:8130");
        m_context.m_settings.m_strForumHost = QStringLiteral("https://forum.test:8443");
    }

    std::unique_ptr<CJovraDlg> Open() {
        auto pDlg = std::make_unique<CJovraDlg>(m_context);
        pDlg->InitDialog();
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    // Closes into the tray and shows the window again, so that the tray icon is there.
    std::unique_ptr<CJovraDlg> OpenWithTrayIcon() {
        WriteSystemSection("exit=1\n");
        auto pDlg = Open();
        QTest::mouseClick(pDlg->Button(IDC_CLOSE), Qt::LeftButton);
        EXPECT_NE(pDlg->TrayIcon(), nullptr);
        EXPECT_NE(pDlg->TrayMenu(), nullptr);
        pDlg->BringToFront();
        return pDlg;
    }

    static QMenu* OpenMainMenu(CJovraDlg& dlg) {
        dlg.OnCommand(IDC_MAIN_MENU);
        return dlg.findChild<QMenu*>(QStringLiteral("mainMenu"));
    }

    static QString TrayMenuFirstItem(CJovraDlg& dlg) {
        emit dlg.TrayMenu()->aboutToShow();
        return dlg.TrayMenu()->actions().first()->text();
    }

    static QList<CDialogAbout*> AboutDialogs(const CJovraDlg& dlg) {
        return dlg.findChildren<CDialogAbout*>();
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
    ASSERT_TRUE(pDlg->isVisible());

    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(pDlg->isVisible());
    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_FALSE(pDlg->isMinimized());

    // Other clicks and other icons change nothing; the notification answers 1 all the same.
    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    emit pDlg->TrayIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(pDlg->OnDeskMessage(WM_DESK_TRAY, 163, QSystemTrayIcon::DoubleClick), 1);
    EXPECT_TRUE(pDlg->isVisible());
}

TEST_F(MainWindowMenusTest, TrayExitEndsTheRunFromInsideTheMenu) {
    auto pDlg = OpenWithTrayIcon();
    QSignalSpy finished(pDlg.get(), &QDialog::finished);
    QPointer<QMenu> pMenu = pDlg->TrayMenu();
    pMenu->actions().last()->trigger();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(pDlg->TrayIcon(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pMenu.isNull());
}

TEST_F(MainWindowMenusTest, MainMenuOpensBelowItsButtonWhereverTheWindowWasMoved) {
    auto pDlg = Open();
    const QPoint ptStart = pDlg->pos();
    for (const QPoint& ptShift : {QPoint(0, 0), QPoint(-120, 30), QPoint(90, -20)}) {
        pDlg->move(ptStart + ptShift);
        QMenu* pMenu = OpenMainMenu(*pDlg);
        ASSERT_NE(pMenu, nullptr);
        EXPECT_TRUE(pMenu->isVisible());
        // Button 1019 stands at (237, 9); the menu opens 5 right of and 25 below it.
        EXPECT_EQ(pMenu->pos(), pDlg->pos() + QPoint(242, 34)) << ptShift.x() << "," << ptShift.y();
        EXPECT_EQ(Items(*pMenu).size(), 5u);
        pMenu->close();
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
             ASSERT_NE(pMenu, nullptr);
             pMenu->actions().first()->trigger();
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
    pMenu->actions().at(3)->trigger();
    pMenu->close();
    const QList<CDialogAbout*> abouts = AboutDialogs(*pDlg);
    ASSERT_EQ(abouts.size(), 2);
    EXPECT_TRUE(abouts[0]->isVisible());
    EXPECT_TRUE(abouts[1]->isVisible());

    pDlg->OnCommand(CMD_SETTINGS);
    auto* pSettings = pDlg->findChild<CDialogSet*>();
    ASSERT_NE(pSettings, nullptr);
    EXPECT_TRUE(pSettings->isVisible());
}

TEST_F(MainWindowMenusTest, CheckForUpdateRunsTheManualCheckOnTheWindow) {
    {
        auto pDlg = Open();
        pDlg->OnCommand(CMD_CHECK_UPDATE); // no check given: nothing happens
        EXPECT_TRUE(pDlg->isVisible());
    }
    std::vector<CJovraDlg*> checkedWindows;
    m_context.m_fnManualVersionCheck = [&](CJovraDlg& dlg) { checkedWindows.push_back(&dlg); };
    auto pDlg = Open();
    EXPECT_TRUE(checkedWindows.empty());
    QMenu* pMenu = OpenMainMenu(*pDlg);
    ASSERT_NE(pMenu, nullptr);
    pMenu->actions().at(2)->trigger();
    EXPECT_EQ(checkedWindows, std::vector<CJovraDlg*>{pDlg.get()});
}

} // namespace
