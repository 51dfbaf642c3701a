#include "common/net/ReportFraming.h"
#include "desk/app/DeskWiring.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/EntryRun.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/TileMenu.h"
#include "desk/download/ToolDownloadTask.h"
#include "desk/download/ToolProgram.h"
#include "desk/launch/ProgramLaunch.h"
#include "desk/shell/MainControls.h"
#include "desk/skin/PngButton.h"
#include "tests/support/FeedbackDialogDriver.h"
#include "tests/support/ProgramDir.h"
#include "tests/support/ProgramLaunch.h"
#include "tests/support/ReportCaptureServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"
#include "tests/support/TileMenuDriver.h"
#include "tests/support/WineFixture.h"
#include "tests/support/ZipFixture.h"

#include <QContextMenuEvent>
#include <QDirIterator>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for one wait, not a delay: the waits return as soon as their condition holds, so the
// full 30 seconds pass only when something failed to happen.
constexpr int kWaitMs = 30000;
// The tests also spell this id out in paths such as LocalGameTool/2101 and in the expected toolrun
// request, so a new value has to be changed there too.
constexpr int kMarkerTool = 2101;
constexpr int kWindowsTool = 2102;
// Compared as a list, so the order counts: 1005 comes before 1001. Its size is also the number of
// game tiles expected after a bad reply.
const QList<int> kDemoGamesInOrder = {1005, 1001, 1002, 1003, 1004, 1006,
                                      1007, 1008, 1009, 1010, 1011, 1012};

// Keeps the order of the tiles, so that comparing the result checks their sequence as well as
// their presence.
QList<int> TileIds(const QList<CShowBox*>& tiles) {
    QList<int> ids;
    for (const CShowBox* pTile : tiles)
        ids << pTile->m_nId;
    return ids;
}

// Gives null when no tile has the id; the tests assert on that before they use the tile.
CShowBox* TileOf(CShowView* pView, int nId) {
    for (CShowBox* pTile : pView->ToolTiles()) {
        if (pTile->m_nId == nId)
            return pTile;
    }
    return nullptr;
}

// The catalog files of a program directory by path, with their bytes.
std::map<QString, QByteArray> CatalogFiles(const QString& strAppDir) {
    // Sorted by path, so two snapshots compare equal whatever order the directory iterator
    // returned the files in.
    std::map<QString, QByteArray> files;
    QDirIterator it(strAppDir, {u"*.dat"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        // The user's settings change without the catalog changing, as when a test writes another
        // port. The stamp kept in that file is compared on its own in ExpectBadServerSurvived.
        if (!strPath.endsWith(u"usercfg.dat"))
            files[strPath] = ReadFileBytes(strPath);
    }
    return files;
}

// The desktop's own wiring in this process, against jovra-server on the demo catalog plus one tool
// whose program notes each start.
class DesktopJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyDemoCatalog(m_server.Catalog(), false));
        QTemporaryDir zipDir;
        const QString strZip = zipDir.filePath(u"marker.zip"_s);
        // The script changes to its own folder first, so ran.log lands beside it whatever
        // directory it is started from. It appends, so the file counts the starts. The mode marks
        // a regular file that everyone may execute.
        ASSERT_TRUE(WriteZip(strZip, {UnixEntry("marker/bin/mark.sh",
                                                "#!/bin/sh\ncd \"$(dirname \"$0\")\" && "
                                                "echo ran >> ran.log\n",
                                                0100755)}));
        m_server.Catalog().Write(u"files/packages/marker.zip"_s, ReadFileBytes(strZip));
        // The exe path leaves out the archive's top folder: marker/bin/mark.sh in the package is
        // bin/mark.sh here and ends up as LocalGameTool/2101/bin/mark.sh. The 187 and the 0 come
        // back as type and game in the toolrun request.
        m_server.Catalog().AddTool(kMarkerTool, 187, 0, 1700001000, u"标记"_s,
                                   {{u"url"_s, u"packages/marker.zip"_s},
                                    {u"exe"_s, u"bin/mark.sh"_s},
                                    {u"version"_s, u"1.0"_s}});
        AddTools();
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(StageProgramDirectory(m_folder));
        ASSERT_TRUE(WriteDeskSettings(m_folder, m_server.ReportPort()));
    }

    // More tools for the catalog, before the server starts.
    virtual void AddTools() {}

    // The main window as the program opens it, its first server-link run started; with pauses,
    // those between its steps instead of the program's.
    std::unique_ptr<CJovraDlg> OpenDesktop(std::optional<CServerLinkPauses> pauses = {}) {
        CJovraDlgContext context = DeskContext(m_folder.AppDir(), m_prompts);
        if (pauses)
            context.m_serverLinkPauses = *pauses;
        auto pDlg = std::make_unique<CJovraDlg>(context);
        pDlg->InitDialog();
        pDlg->show();
        return pDlg;
    }

    // The first request of the type that reached the server; empty when none came.
    QJsonObject WaitForRequest(const QString& strRequest) const {
        // Reads the log anew at each poll. After a timeout the empty object yields empty strings,
        // so the caller's comparisons fail without a separate check.
        const auto fnCame = [&] { return !RequestLines(m_server, strRequest).isEmpty(); };
        return QTest::qWaitFor(fnCame, kWaitMs) ? RequestLines(m_server, strRequest).value(0)
                                                : QJsonObject();
    }

    // True at once when no run is under way, so it means something only after OpenDesktop has
    // started one.
    static bool WaitForRunEnd(const CJovraDlg& dlg) {
        return QTest::qWaitFor([&] { return !dlg.IsServerLinkRunning(); }, kWaitMs);
    }

    static void ExpectUsable(CJovraDlg& dlg) {
        // Lets events still queued at the end of the run take effect before the state is read.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dlg.isEnabled());
        EXPECT_TRUE(dlg.m_pNetView->isEnabled());
        EXPECT_TRUE(dlg.Button(IDC_TAB_TOOL)->isEnabled());
        EXPECT_FALSE(dlg.IsBusyCursor());
        EXPECT_EQ(dlg.BusyBox(), nullptr);
    }

    // One good run; the catalog files it left.
    std::map<QString, QByteArray> SyncOnce() {
        const auto pDlg = OpenDesktop();
        EXPECT_TRUE(WaitForRunEnd(*pDlg));
        // Read while the window is still open but its run is over. A failed wait is recorded
        // without stopping the test, so the files may then be incomplete.
        return CatalogFiles(m_folder.AppDir());
    }

    void ExpectBadServerSurvived(const ReportCaptureServer::Script& script,
                                 const std::map<QString, QByteArray>& catalogBefore) {
        // Taken before the window opens: a bad reply that moved the stamp would make the desktop
        // skip records it never stored.
        const QString strStamp = m_folder.Value(u"usercfg.dat"_s, u"jovraver"_s, u"lasttime"_s);
        ReportCaptureServer bad(script);
        ASSERT_TRUE(WriteDeskSettings(m_folder, bad.Port(), 2));
        const auto pDlg = OpenDesktop();
        EXPECT_TRUE(WaitForRunEnd(*pDlg));
        // Without a connection the unchanged catalog below would prove nothing.
        EXPECT_GE(bad.Connections(), 1);
        ExpectUsable(*pDlg);
        EXPECT_EQ(pDlg->m_pNetView->GameTiles().size(), kDemoGamesInOrder.size());
        // Compared outside EXPECT_EQ, so a mismatch does not print the bytes of every file.
        EXPECT_TRUE(CatalogFiles(m_folder.AppDir()) == catalogBefore);
        EXPECT_EQ(m_folder.Value(u"usercfg.dat"_s, u"jovraver"_s, u"lasttime"_s), strStamp);
    }

    // Declared first because m_xdg takes its path from it; members are destroyed in reverse, so
    // the folder outlasts the others.
    ProgramDir m_folder;
    CScopedEnvironment m_xdg{"XDG_CONFIG_HOME", m_folder.ConfigHome()};
    ServerHarness m_server;
    ScriptedUserPrompts m_prompts;
};

TEST_F(DesktopJourneyTest, FirstStartShowsTheCatalogAndATileInstallsAndRunsItsTool) {
    const auto pDlg = OpenDesktop();
    ASSERT_TRUE(WaitForRunEnd(*pDlg));
    EXPECT_TRUE(pDlg->ReportAcked());
    EXPECT_EQ(RequestLines(m_server, u"startup"_s).size(), 1);
    EXPECT_EQ(TileIds(pDlg->m_pNetView->GameTiles()), kDemoGamesInOrder);
    EXPECT_EQ(TileIds(pDlg->m_pToolView->ToolTiles()),
              (QList<int>{2001, 2002, 2003, 2004, 2005, 2006, 2007, kMarkerTool}));
    EXPECT_TRUE(m_folder.Exists(u"GameIcon/1001.png"_s));
    EXPECT_TRUE(m_folder.Exists(u"ToolIcon/2005.png"_s));
    ExpectUsable(*pDlg);

    QTest::mouseClick(pDlg->Button(IDC_TAB_TOOL), Qt::LeftButton);
    CShowBox* pTile = TileOf(pDlg->m_pToolView, kMarkerTool);
    ASSERT_NE(pTile, nullptr);
    // Shows that the double-click below is what installs the tool, not the server-link run.
    EXPECT_FALSE(m_folder.Exists(u"LocalGameTool/2101"_s));
    QTest::mouseDClick(pTile, Qt::LeftButton, {}, pTile->rect().center());

    const QString strRan = u"LocalGameTool/2101/bin/ran.log"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_folder.Exists(strRan); }, kWaitMs));
    // Exactly one line means one start; a second would leave "ran\nran\n".
    EXPECT_EQ(m_folder.Read(strRan), "ran\n");
    // The main window had marked the tool installed before it started.
    CCatalog catalog(m_folder.AppDir());
    // A fresh catalog object reads the files, so the installed mark is proved to be on disk and
    // not just in the window's memory.
    catalog.LoadNormalTools();
    const CGameToolList tools = catalog.Tools();
    const auto itMarker = std::find_if(tools.begin(), tools.end(), [](const CGameTool& tool) {
        return tool.m_nId == kMarkerTool;
    });
    ASSERT_NE(itMarker, tools.end());
    EXPECT_TRUE(itMarker->m_bInstalled);
    const QJsonObject toolRun = WaitForRequest(u"toolrun"_s);
    EXPECT_EQ(toolRun.value(u"tool"_s).toString(), u"2101");
    EXPECT_EQ(toolRun.value(u"game"_s).toString(), u"0");
    EXPECT_EQ(toolRun.value(u"type"_s).toString(), u"187");
    EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
}

// Every tool of the catalog that comes in a package, general or a game's, installed by the download
// worker from the server as a double-click installs it: the program its exe names lands in
// LocalGameTool/<id>, executable, the desktop starts it without complaint, and it runs to its end.
TEST_F(DesktopJourneyTest, EveryToolPackageInstallsAndItsProgramRuns) {
    // With a display, the demo programs open windows and stay.
    const CScopedEnvironment noDisplay("DISPLAY", QString());
    const QString strPrefix = SharedWinePrefix();
    ASSERT_FALSE(strPrefix.isEmpty());
    ASSERT_TRUE(QFile::link(strPrefix, InstallationWinePrefix(m_folder.AppDir())));
    // Puts the catalog on disk for the loads below; the download tasks then work without a window.
    SyncOnce();
    CCatalog catalog(m_folder.AppDir());
    catalog.LoadNetGames();
    catalog.LoadNormalTools();
    CGameToolList entries = catalog.Tools();
    for (const CNetGame& game : catalog.NetGames())
        entries += *catalog.FindNetGame(game.m_nGameId)->m_pGameTools;

    QList<int> installed;
    for (const CGameTool& tool : entries) {
        // Entries that are not run as tool programs, or have no package address, have nothing to
        // install. Tools 2002, 2003 and 2004 have tiles but drop out here.
        if (RunKindOf(tool) != EntryRunKind::ToolProgram || tool.m_strUrl.isEmpty())
            continue;
        SCOPED_TRACE(tool.m_nId);
        CToolDownloadSetup setup;
        setup.m_strAppDir = m_folder.AppDir();
        setup.m_pPrompts = &m_prompts;
        setup.m_launch.m_strAppDir = m_folder.AppDir();
        CToolDownloadTask task(tool, setup);
        QList<CTaskResult> results;
        // Connected before Start so that no result can be missed; the list also shows a task that
        // reports twice.
        QObject::connect(&task, &CTask::finished, &task,
                         [&results](const CTaskResult& result) { results << result; });
        ASSERT_TRUE(task.Start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !task.IsRunning(); }, kWaitMs));
        ASSERT_EQ(results.size(), 1);
        EXPECT_TRUE(results[0].Ok()) << results[0].strFailure.toStdString();
        EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());

        const QFileInfo program(
            ToolProgramPath(ToolFolderPath(m_folder.AppDir(), tool.m_nId), tool.m_strExeName));
        ASSERT_TRUE(program.isFile()) << program.filePath().toStdString();
        EXPECT_TRUE(program.isExecutable());
        QProcess run;
        run.setWorkingDirectory(program.path());
        StartDemoProgram(run, program.filePath());
        ASSERT_TRUE(run.waitForFinished(kWaitMs));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);
        installed << tool.m_nId;
    }
    // Tools were collected general ones first, then game by game, so the ids are sorted before the
    // comparison.
    std::sort(installed.begin(), installed.end());
    // The full list guards against a loop that skips too much: with no tool installed, every check
    // inside it would pass unseen.
    EXPECT_EQ(installed, (QList<int>{2001, 2005, 2006, 2007, kMarkerTool, 3001, 3003, 3006}));
}

TEST_F(DesktopJourneyTest, FeedbackFromATilesMenuReachesTheServer) {
    const auto pDlg = OpenDesktop();
    ASSERT_TRUE(WaitForRunEnd(*pDlg));
    QTest::mouseClick(pDlg->Button(IDC_TAB_TOOL), Qt::LeftButton);
    CShowBox* pTile = TileOf(pDlg->m_pToolView, 2005);
    ASSERT_NE(pTile, nullptr);

    // Both drivers must be waiting before the event is sent: the first picks the entry, the second
    // fills in the dialog it opens.
    CTileMenuDriver menu(TILE_CMD_FEEDBACK);
    CFeedbackDialogDriver dialog(CFeedbackDialogDriver::Tick({u"cannotRun"_s}, true));
    const QPoint point = pTile->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, pTile->mapToGlobal(point));
    // Delivered directly, so it returns after the tile has handled it, and the dialog can be
    // checked on the next line.
    QCoreApplication::sendEvent(pTile, &event);
    EXPECT_TRUE(dialog.Acted());

    const QJsonObject feedback = WaitForRequest(u"feedback"_s);
    EXPECT_EQ(feedback.value(u"entry"_s).toString(), u"2005");
    EXPECT_EQ(feedback.value(u"game"_s).toString(), u"0");
    EXPECT_EQ(feedback.value(u"text"_s).toString(), u"无法运行");
    ExpectUsable(*pDlg);
}

// The start's synchronisation brings a new tool and lands while the feedback dialog of a tile is
// open: the views are rebuilt under it, and the feedback still goes out for that tile's entry.
TEST_F(DesktopJourneyTest, ASyncLandingUnderTheFeedbackDialogRebuildsTheViewsAndSendsTheFeedback) {
    using namespace std::chrono_literals;
    ASSERT_TRUE(WaitForRunEnd(*OpenDesktop(CServerLinkPauses{0ms, 0ms})));
    m_server.Catalog().AddTool(2201, 187, 0, 1700002000, u"新工具"_s,
                               {{u"url"_s, u"packages/marker.zip"_s}});
    const auto pDlg = OpenDesktop(CServerLinkPauses{0ms, 500ms});
    QTest::mouseClick(pDlg->Button(IDC_TAB_TOOL), Qt::LeftButton);
    const QPointer<CShowBox> pTile = TileOf(pDlg->m_pToolView, 2005);
    ASSERT_FALSE(pTile.isNull());

    bool bLandedUnderTheDialog = false;
    CTileMenuDriver menu(TILE_CMD_FEEDBACK);
    CFeedbackDialogDriver dialog([&](CDlgComplain& dlg) {
        bLandedUnderTheDialog = pDlg->IsServerLinkRunning() && WaitForRunEnd(*pDlg);
        CFeedbackDialogDriver::Tick({u"cannotRun"_s}, true)(dlg);
    });
    const QPoint point = pTile->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, pTile->mapToGlobal(point));
    QCoreApplication::sendEvent(pTile, &event);
    ASSERT_TRUE(dialog.Acted());
    EXPECT_TRUE(bLandedUnderTheDialog);

    const QJsonObject feedback = WaitForRequest(u"feedback"_s);
    EXPECT_EQ(feedback.value(u"entry"_s).toString(), u"2005");
    EXPECT_EQ(feedback.value(u"game"_s).toString(), u"0");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pTile.isNull());
    EXPECT_NE(TileOf(pDlg->m_pToolView, 2201), nullptr);
    ExpectUsable(*pDlg);
}

// After one good run, servers that answer every request badly: the catalog stays as it was and
// the window is free again once the run has ended.
TEST_F(DesktopJourneyTest, BadRepliesLeaveTheCatalogWholeAndTheWindowUsable) {
    const auto catalogBefore = SyncOnce();
    ASSERT_FALSE(catalogBefore.empty());
    const ReportCaptureServer::Script scripts[] = {
        {{QByteArray("\xff\xfe<html>not a reply</html>\x01\x02")}},
        {{"1"}},
        {{QByteArray(150000, '7')}},
        {{}, true},
    };
    for (const auto& script : scripts) {
        // The stalling script has no pieces, so reading its first one would be out of range; it is
        // traced as 0, the others by size, such as 1 or 150000.
        SCOPED_TRACE(script.bStall ? 0 : script.pieces[0].size());
        ExpectBadServerSurvived(script, catalogBefore);
    }
    EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
}

// A reply that fills the catalog's receive limit without an end is cut inside its last record,
// which is not saved in part: the stored records stay, and the stamp stays below the cut one so
// that the next request brings it again.
TEST_F(DesktopJourneyTest, CatalogReplyCutInsideARecordKeepsTheStoredRecord) {
    const auto catalogBefore = SyncOnce();
    const std::optional<QString> reply = m_server.Exchange(ReportType::Catalog, {u""_s});
    ASSERT_TRUE(reply);
    const qsizetype nLimit = LayoutOf(ReportType::Catalog).nReplyLimit;
    // The part before the first DC2 is kept from a real reply, so the forged one starts as the
    // desktop expects and goes wrong only in the record after it.
    const QString strFirstRecord = reply->section(DC2, 0, 0);
    // A whole tool record but for its note, which runs past the limit, and its time.
    const QString strLongRecord = QStringList{u"1"_s,         u"191"_s,
                                              u"0"_s,         u"2999"_s,
                                              u"Tool"_s,      u"1.0"_s,
                                              u"0"_s,         u"Info"_s,
                                              u"pkg.zip"_s,   u"run.sh"_s,
                                              QString(),      QString(),
                                              QString(),      QString(nLimit, u'x'),
                                              u"1800000000"_s}
                                      .join(DC1);
    // The note alone has nLimit characters of one byte each in GBK, so the limit falls inside it
    // and the closing 1800000000 is never received. A desktop that stored that stamp would fail
    // the comparison of lasttime.
    const QByteArray baReply = EncodeRequest(strFirstRecord + DC2 + strLongRecord, u"GBK"_s);
    ASSERT_GT(baReply.size(), nLimit);
    ExpectBadServerSurvived({{baReply}}, catalogBefore);
}

// A Windows tool whose package was zipped on Windows: no Unix modes, a backslash in its program's
// name.
class WindowsToolJourneyTest : public DesktopJourneyTest {
protected:
    // Called from the base SetUp before the server starts, so this tool is in the catalog from the
    // first request on.
    void AddTools() override {
        QTemporaryDir zipDir;
        const QString strZip = zipDir.filePath(u"wintool.zip"_s);
        ASSERT_TRUE(WriteZip(
            strZip, {FolderEntry("wintool/"), FolderEntry("wintool/bin/"),
                     WindowsEntry("wintool/bin/Marker.exe", ReadFileBytes(WineMarkerProgram()))}));
        m_server.Catalog().Write(u"files/packages/wintool.zip"_s, ReadFileBytes(strZip));
        // The exe name has a backslash while the archive uses slashes, so the install has to match
        // bin\Marker.exe to wintool/bin/Marker.exe.
        m_server.Catalog().AddTool(kWindowsTool, 187, 0, 1700001001, u"Windows 标记"_s,
                                   {{u"url"_s, u"packages/wintool.zip"_s},
                                    {u"exe"_s, u"bin\\Marker.exe"_s},
                                    {u"version"_s, u"1.0"_s}});
    }
};

TEST_F(WindowsToolJourneyTest, DoubleClickInstallsAWindowsToolAndWineRunsIt) {
    const QString strPrefix = SharedWinePrefix();
    ASSERT_FALSE(strPrefix.isEmpty());
    // Linked before the window opens, so Wine finds the shared prefix under the path that belongs
    // to this program directory.
    ASSERT_TRUE(QFile::link(strPrefix, InstallationWinePrefix(m_folder.AppDir())));
    const auto pDlg = OpenDesktop();
    ASSERT_TRUE(WaitForRunEnd(*pDlg));
    QTest::mouseClick(pDlg->Button(IDC_TAB_TOOL), Qt::LeftButton);
    CShowBox* pTile = TileOf(pDlg->m_pToolView, kWindowsTool);
    ASSERT_NE(pTile, nullptr);
    QTest::mouseDClick(pTile, Qt::LeftButton, {}, pTile->rect().center());

    const QString strFolder = m_folder.AppDir() + u"LocalGameTool/2102/bin"_s;
    // One entry means one run, and its text names the prefix Wine used: the path inside this
    // program directory.
    EXPECT_EQ(WaitForMarkerRuns(strFolder, kWaitMs),
              QStringList{u"ran in "_s + InstallationWinePrefix(m_folder.AppDir())});
    EXPECT_EQ(WaitForRequest(u"toolrun"_s).value(u"tool"_s).toString(), u"2102");
    EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
    EXPECT_TRUE(m_folder.Exists(u"wine.log"_s));
}

} // namespace
