/*
 * Synchronises a program directory with a running jovra-server and checks the resulting files and
 * the tiles on the desktop. The fixture copies the demo catalog, starts the server and builds a
 * main window whose server link contains just the sync step. Tests either wait for the run to end
 * or interrupt it, and one starts the real program instead of a window. The program directory
 * outlives a window, so a second run within a test continues from the stamps the first one stored.
 */
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/serverlink/ReportSettings.h"
#include "desk/serverlink/SyncCatalogsStep.h"
#include "desk/shell/JovraDlg.h"
#include "tests/support/ProgramLaunch.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"
#include "tests/support/SettingsFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 30000;
// Game 1005 stands before 1001, so a desktop that merely sorted by id would fail.
const QList<int> kDemoGamesInOrder = {1005, 1001, 1002, 1003, 1004, 1006,
                                      1007, 1008, 1009, 1010, 1011, 1012};

// A file that cannot be opened or holds no array gives an empty array, to which a test can still
// append its first entry.
QJsonArray JsonArrayOf(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array()
                                          : QJsonArray();
}

// jovra-server on a copy of the demo catalog, without its client record (no update is offered),
// and a fresh program directory.
class SyncEndToEndTest : public CSettingsFixture {
protected:
    // The catalog is in place before the server starts. The folders are made here because the sync
    // is to put its icons and tool lists into them.
    void SetUp() override {
        CSettingsFixture::SetUp();
        ASSERT_TRUE(CopyDemoCatalog(m_server.Catalog(), false));
        ASSERT_TRUE(m_server.Start());
        for (const QString& strFolder : {u"GameIcon"_s, u"GameTool"_s, u"ToolIcon"_s})
            QDir().mkpath(m_strAppDir + strFolder);
    }

    // A main window with synchronisation as its server link, its run started.
    std::unique_ptr<CJovraDlg> StartDesktop() {
        CJovraDlgContext context;
        context.m_strAppDir = m_strAppDir;
        context.m_pPrompts = &m_prompts;
        // The port has to be set before the sync step is made below, since that step takes its
        // server settings from this context.
        context.m_settings.m_nServerPort = m_server.ReportPort();
        // The window and the sync step share this one catalog, so games stored by the run are the
        // ones the window shows.
        context.m_pCatalog = std::make_shared<CCatalog>(m_strAppDir);
        context.m_serverLinkSteps.m_fnSyncCatalogs =
            SyncCatalogsStep(ReportServerSettingsOf(context.m_settings), context.m_pCatalog);
        // No pauses, so the sync is not held up by the steps before it, which are left unset.
        context.m_serverLinkPauses = {0ms, 0ms};
        context.m_fnTrayAvailable = [] { return false; };
        auto pDlg = std::make_unique<CJovraDlg>(context);
        pDlg->InitDialog();
        return pDlg;
    }

    // One main window until its run has ended.
    std::unique_ptr<CJovraDlg> RunDesktop() {
        auto pDlg = StartDesktop();
        // The wait processes events, without which the worker's messages to the window would go
        // unanswered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pDlg->IsServerLinkRunning(); }, kWaitMs));
        return pDlg;
    }

    static QList<int> TileIds(const QList<CShowBox*>& tiles) {
        QList<int> ids;
        for (const CShowBox* pTile : tiles)
            ids << pTile->m_nId;
        return ids;
    }

    // The default makes an absent file or key visible in a failed comparison.
    QString Value(const QString& strFile, const QString& strSection, const QString& strKey) const {
        return m_dir.Value(strFile, strSection, strKey, u"<missing>"_s);
    }

    ScriptedUserPrompts m_prompts;
    ServerHarness m_server;
};

TEST_F(SyncEndToEndTest, FreshProgramDirectoryFillsFromTheServer) {
    const auto pDlg = RunDesktop();

    EXPECT_EQ(Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"SIZE"_s), u"12");
    EXPECT_EQ(Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"SIZE"_s), u"7");
    EXPECT_EQ(Value(u"GameTool/1001.dat"_s, u"TOOL"_s, u"SIZE"_s), u"2");
    for (const int nGameId : kDemoGamesInOrder)
        EXPECT_TRUE(QFile::exists(m_strAppDir + u"GameIcon/%1.png"_s.arg(nGameId))) << nGameId;
    for (const int nToolId : {2005, 2006, 3001, 3003})
        EXPECT_TRUE(QFile::exists(m_strAppDir + u"ToolIcon/%1.png"_s.arg(nToolId))) << nToolId;
    // Tool 2001 is listed among the tiles below although it has no icon file, so a tool without an
    // icon must still be shown.
    EXPECT_FALSE(QFile::exists(m_strAppDir + u"ToolIcon/2001.png"_s));
    // Two separate stamps are kept: "lasttime" for the catalog records and "pxtime" for the order.
    // The next test moves them on independently.
    EXPECT_EQ(Value(u"usercfg.dat"_s, u"jovraver"_s, u"lasttime"_s), u"1700000306");
    EXPECT_EQ(Value(u"usercfg.dat"_s, u"jovraver"_s, u"pxtime"_s), u"1700000400");

    // The desktop shows them, in the server's order, and is free again.
    EXPECT_EQ(TileIds(pDlg->m_pNetView->GameTiles()), kDemoGamesInOrder);
    EXPECT_EQ(TileIds(pDlg->m_pToolView->ToolTiles()),
              (QList<int>{2001, 2002, 2003, 2004, 2005, 2006, 2007}));
    EXPECT_FALSE(pDlg->IsBusyCursor());
    EXPECT_TRUE(pDlg->m_pNetView->isEnabled());
    // The splash is handled through posted messages, so these have to be processed before it is
    // certain that none is left.
    QCoreApplication::processEvents();
    EXPECT_EQ(pDlg->BusyBox(), nullptr);
}

TEST_F(SyncEndToEndTest, DeletedToolAndNewOrderReachTheNextRun) {
    // The returned window is destroyed at once, so the second run begins with a new window and
    // reads what the first one left on disk.
    RunDesktop();

    CatalogFolder& catalog = m_server.Catalog();
    catalog.RemoveTool(2003);
    QJsonArray deletions = JsonArrayOf(catalog.Path() + u"/deletions.json"_s);
    // The time is later than the stored "lasttime" of 1700000306, which makes the deletion news
    // for the second run. The run then stores 1700000700 itself.
    deletions.append(QJsonObject{{u"time"_s, 1700000700}, {u"tools"_s, QJsonArray{2003}}});
    catalog.SetDeletions(deletions);
    QJsonArray orders = JsonArrayOf(catalog.Path() + u"/order.json"_s);
    // In the same way 1700000800 is later than the stored "pxtime" of 1700000400. Position 1 is
    // the front, so 1012 must become the first tile.
    orders.append(
        QJsonObject{{u"time"_s, 1700000800},
                    {u"moves"_s, QJsonArray{QJsonObject{{u"game"_s, 1012}, {u"position"_s, 1}}}}});
    catalog.SetOrders(orders);

    const auto pDlg = RunDesktop();
    EXPECT_EQ(TileIds(pDlg->m_pToolView->ToolTiles()),
              (QList<int>{2001, 2002, 2004, 2005, 2006, 2007}));
    EXPECT_EQ(TileIds(pDlg->m_pNetView->GameTiles()).value(0), 1012);
    EXPECT_EQ(Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"SIZE"_s), u"6");
    EXPECT_EQ(Value(u"usercfg.dat"_s, u"jovraver"_s, u"lasttime"_s), u"1700000700");
    EXPECT_EQ(Value(u"usercfg.dat"_s, u"jovraver"_s, u"pxtime"_s), u"1700000800");
}

// An icon host that takes the request and never answers: stopping the run abandons the download.
TEST_F(SyncEndToEndTest, StoppingTheRunAbandonsAStalledIconDownload) {
    QTcpServer stalled;
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost, 0));
    m_server.Catalog().AddGame(
        1099, 1700000900, QString(),
        {{u"icon"_s, u"http://127.0.0.1:%1/1099.png"_s.arg(stalled.serverPort())}});

    // StartDesktop is used because RunDesktop would wait for a run that cannot finish while the
    // icon host is silent.
    const auto pDlg = StartDesktop();
    CJovraDlg& dlg = *pDlg;
    // A pending connection shows that the run has reached the icon download, so the stop below
    // falls into it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.hasPendingConnections(); }, kWaitMs));
    EXPECT_TRUE(dlg.IsBusyCursor());

    // Ending the window must stop the run and release the busy state without an answer from the
    // host. No partial icon file may remain.
    dlg.done(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.IsServerLinkRunning(); }, kWaitMs));
    EXPECT_FALSE(dlg.IsBusyCursor());
    EXPECT_FALSE(QFile::exists(m_strAppDir + u"GameIcon/1099.png"_s));
}

// The real program in a fresh program directory fills itself from the server.
TEST_F(SyncEndToEndTest, ProgramFillsItsCatalogsFromTheServer) {
    ASSERT_TRUE(CopyStagedFile(m_dir, u"Jovra_desk"_s));
    // The program runs as a process of its own, so the server's port reaches it through the
    // settings file and not through a context object.
    ASSERT_TRUE(WriteDeskSettings(m_dir, m_server.ReportPort()));

    std::optional<CProgramLaunch> launch(m_dir);
    ASSERT_TRUE(launch->Start(u"Jovra_desk"_s).waitForStarted(kWaitMs));

    // "pxtime" is the last thing a run writes.
    const bool bSynced = QTest::qWaitFor(
        [&] { return Value(u"usercfg.dat"_s, u"jovraver"_s, u"pxtime"_s) == u"1700000400"; },
        kWaitMs);
    // The program is ended before the result is asserted, so it is stopped on a failed sync too
    // and no longer writes while the files are read.
    launch.reset();
    ASSERT_TRUE(bSynced);
    EXPECT_EQ(Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"1"_s), u"1005");
    EXPECT_EQ(Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"SIZE"_s), u"7");
    EXPECT_TRUE(QFile::exists(m_strAppDir + u"GameIcon/1012.png"_s));
}

} // namespace
