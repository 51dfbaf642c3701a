#include "desk/catalog/CCatalog.h"
#include "desk/catalog/ProgramPath.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/shell/Popups.h"
#include "desk/skin/DeskMessages.h"
#include "tests/desk/shell/EntriesFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class EntriesRunTest : public EntriesFixture {
protected:
    // Whether the catalog's My list holds the entry; the My view must agree.
    static bool InMyList(const CJovraDlg& dlg, int nId) {
        // The local keeps both iterators below on one list, whichever way MyList hands it out.
        const CGameToolList myList = dlg.Catalog()->MyList();
        const bool bListed =
            std::any_of(myList.cbegin(), myList.cend(),
                        [nId](const CGameTool& entry) { return entry.m_nId == nId; });
        // A disagreement between list and view is reported with the entry's id but does not stop
        // the test; the answer returned is the catalog's.
        EXPECT_EQ(ToolTile(dlg.m_pMyView, nId) != nullptr, bListed) << nId;
        return bListed;
    }
};

TEST_F(EntriesRunTest, EachKindOfEntryRunsItsOwnWay) {
    enum Where { TOOLS, GAME_1234, GAME_12345 };
    // A null program or address and a zero popup type or download mean that the run must not cause
    // that effect, so each row also states what has to stay away. For example, the row for 502
    // expects download 502, a minimised window and a My entry, but no program, address or popup.
    const struct {
        const char* pszName;
        Where where;
        int nId;
        bool bAutomin;
        const char* pszStarted; // the program, relative to the program directory
        const char* pszOpened;
        int nPopupType;
        QString strPopupTitle;
        int nDownload;
        bool bMinimised;
        bool bInMyList;
    } cases[] = {
        {"installed tool",
         TOOLS,
         501,
         true,
         "LocalGameTool/501/bin/run.sh",
         nullptr,
         0,
         {},
         0,
         true,
         true},
        {"installed tool, automin off",
         TOOLS,
         501,
         false,
         "LocalGameTool/501/bin/run.sh",
         nullptr,
         0,
         {},
         0,
         false,
         true},
        {"installed game tool",
         GAME_1234,
         401,
         true,
         "LocalGameTool/401/run.sh",
         nullptr,
         0,
         {},
         0,
         true,
         true},
        {"tool to download", TOOLS, 502, true, nullptr, nullptr, 0, {}, 502, true, true},
        {"game tool to download", GAME_1234, 402, false, nullptr, nullptr, 0, {}, 402, false, true},
        {"tool without address", TOOLS, 503, true, nullptr, nullptr, 0, {}, 0, false, true},
        {"program name outside its folder",
         TOOLS,
         507,
         true,
         nullptr,
         nullptr,
         0,
         {},
         0,
         false,
         true},
        {"link", TOOLS, 504, true, nullptr, "http://127.0.0.1:1/link/504", 0, {}, 0, false, true},
        {"link to a program", TOOLS, 508, true, nullptr, nullptr, 0, {}, 0, false, true},
        {"small popup", TOOLS, 505, true, nullptr, nullptr, 188, u"T505"_s, 0, true, true},
        {"big popup of a game", GAME_1234, 406, true, nullptr, nullptr, 190, u"小游戏： T406"_s, 0,
         true, true},
        {"download entry",
         GAME_1234,
         123422,
         true,
         nullptr,
         "http://127.0.0.1:1/down/1234",
         0,
         {},
         0,
         false,
         true},
        {"download entry above 1000000",
         GAME_12345,
         1234522,
         true,
         nullptr,
         "http://127.0.0.1:1/down/12345",
         0,
         {},
         0,
         false,
         false},
        {"site entry",
         GAME_1234,
         123433,
         true,
         nullptr,
         "http://127.0.0.1:1/site/1234",
         0,
         {},
         0,
         false,
         true},
        {"info entry",
         GAME_12345,
         1234544,
         true,
         nullptr,
         "http://127.0.0.1:1/web/12345",
         0,
         {},
         0,
         false,
         true},
        {"tool ending in 22",
         TOOLS,
         322,
         true,
         nullptr,
         "http://127.0.0.1:1/web/322",
         0,
         {},
         0,
         false,
         true},
        {"game with its program path",
         GAME_1234,
         123411,
         true,
         "games/star.sh",
         nullptr,
         0,
         {},
         0,
         true,
         true},
        {"tool ending in 11 takes game 0's path",
         TOOLS,
         311,
         true,
         "games/zero.sh",
         nullptr,
         0,
         {},
         0,
         true,
         true},
    };
    // Both programs and their stored paths must be in place before the rows for 123411 and 311
    // run. Entry 311 sits in the tool view without a game, and its row expects the path stored
    // under game 0.
    WriteRecorder(u"games/star.sh"_s);
    WriteRecorder(u"games/zero.sh"_s);
    ASSERT_TRUE(WriteProgramPath(m_strAppDir, 1234, m_strAppDir + u"games/star.sh"_s));
    ASSERT_TRUE(WriteProgramPath(m_strAppDir, 0, m_strAppDir + u"games/zero.sh"_s));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The My list is kept in this file. The first two rows both run 501, so without the
        // removal the second would find the entry already listed and prove nothing about adding
        // it.
        QFile::remove(m_strAppDir + u"Usedcfg.dat"_s);
        SetAutomin(c.bAutomin);
        // Starts and addresses pile up over the rows. With three starts recorded so far, this row
        // waits for the fourth and compares only the part from index 3 on.
        const int nStartsBefore = int(Started().size());
        const QStringList openedBefore = m_urls.Opened();
        m_popups.clear();
        m_downloads.clear();
        auto pDlg = Open();

        // Tools are looked up in the tool view by id alone, game entries under their game's
        // number, so a row's place and id have to belong together.
        Run(c.where == TOOLS ? ToolTile(pDlg->m_pToolView, c.nId)
                             : GameEntryTile(*pDlg, c.where == GAME_1234 ? 1234 : 12345, c.nId));

        if (c.pszStarted) {
            // The start shows up with a delay, so the test waits for it before comparing. A failed
            // wait leaves the whole test, not just this row.
            ASSERT_TRUE(WaitForStarts(nStartsBefore + 1));
            EXPECT_EQ(Started().mid(nStartsBefore),
                      QStringList{StartLine(QString::fromUtf8(c.pszStarted))});
        } else {
            ExpectNothingStarted();
        }
        // Comparing the complete remainder, not just looking for the address, also catches a
        // second opening and one that a row with a null address must not cause.
        EXPECT_EQ(m_urls.Opened().mid(openedBefore.size()),
                  c.pszOpened ? QStringList{QString::fromUtf8(c.pszOpened)} : QStringList{});
        if (c.nPopupType) {
            // Has to be fatal, as the lines below read element 0.
            ASSERT_EQ(m_popups.size(), 1);
            EXPECT_EQ(m_popups[0].nType, c.nPopupType);
            EXPECT_EQ(m_popups[0].strTitle, c.strPopupTitle);
            EXPECT_EQ(m_popups[0].nEntryId, quint32(c.nId));
            EXPECT_EQ(pDlg->Popups().State(quint32(c.nId)), POPUP_OPEN);
        } else {
            EXPECT_TRUE(m_popups.isEmpty());
        }
        // A zero becomes the empty list, so an unwanted download fails the row as well.
        EXPECT_EQ(m_downloads, c.nDownload ? QList<int>{c.nDownload} : QList<int>{});
        // Automin alone does not decide this: 501 minimises with it on and stays with it off, yet
        // the link 504 leaves the window as it is with automin on.
        EXPECT_EQ(pDlg->isMinimized(), c.bMinimised);
        // Being run is not enough to be listed: 1234522 opens its address but stays out, while
        // 1234544 of the same game goes in.
        EXPECT_EQ(InMyList(*pDlg, c.nId), c.bInMyList);
    }
}

// Entry 1234511 has no program path to run, so the run asks for a file. The three rows cover the
// possible answers; only the runnable one leads to a start, a minimised window and a My entry.
TEST_F(EntriesRunTest, GameWithoutProgramPathAsksForIt) {
    enum Answer { CANCEL, RUNNABLE, NOT_RUNNABLE };
    const struct {
        const char* pszName;
        Answer answer;
        bool bStarted;
        bool bMessage;
        bool bMinimised;
        bool bInMyList;
    } cases[] = {
        {"cancelled", CANCEL, false, false, false, false},
        {"runnable program chosen", RUNNABLE, true, false, true, true},
        {"program that cannot run", NOT_RUNNABLE, false, true, false, false},
    };
    WriteRecorder(u"games/big.sh"_s);
    // The file exists, so the row using it fails on running the program and not on finding it.
    Write(u"games/readme.txt"_s, "not a program");
    SetAutomin(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        QFile::remove(m_strAppDir + u"Usedcfg.dat"_s);
        // Emptied for each row, so that a path stored after an earlier answer cannot spare a later
        // row its prompt.
        ASSERT_TRUE(WriteProgramPath(m_strAppDir, 12345, QString()));
        // The cancelled row queues nothing; its prompt is still counted below.
        if (c.answer != CANCEL)
            m_prompts.QueueFileName(
                m_strAppDir + (c.answer == RUNNABLE ? u"games/big.sh"_s : u"games/readme.txt"_s));
        const qsizetype nFilePrompts = m_prompts.FilePrompts().size();
        const qsizetype nMessages = m_prompts.MessagePrompts().size();
        const int nStartsBefore = int(Started().size());
        auto pDlg = Open();

        Run(GameEntryTile(*pDlg, 12345, 1234511));

        // One prompt in each row: neither a cancelled choice nor a program that cannot run leads
        // to a second question.
        EXPECT_EQ(m_prompts.FilePrompts().size(), nFilePrompts + 1);
        if (c.bStarted) {
            // The chosen program starts within the same run, without a second click on the tile.
            ASSERT_TRUE(WaitForStarts(nStartsBefore + 1));
            EXPECT_EQ(Started().mid(nStartsBefore), QStringList{StartLine(u"games/big.sh"_s)});
        } else {
            ExpectNothingStarted();
        }
        const QList<ScriptedUserPrompts::CMessagePrompt> messages =
            m_prompts.MessagePrompts().mid(nMessages);
        if (c.bMessage) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0].strText, u"程序无法运行，请检查目录设置是否正确!"_s);
            EXPECT_EQ(messages[0].kind.buttons, PromptButtons::Ok);
        } else {
            EXPECT_TRUE(messages.isEmpty());
        }
        EXPECT_EQ(pDlg->isMinimized(), c.bMinimised);
        EXPECT_EQ(InMyList(*pDlg, 1234511), c.bInMyList);
        // Above 1000000 the My entry is named after its game.
        if (c.bInMyList) {
            // Asking for value(0) instead of indexing gives a default entry when the list is
            // empty, so a missing entry fails the comparison and does not crash.
            EXPECT_EQ(pDlg->Catalog()->MyList().value(0).m_strTitle, u"大游戏"_s);
        }
    }
}

// A Windows game waits for Wine to prepare the installation's prefix: it counts as started only
// once it has. The Wine here prepares at once and runs the "Windows program", a recorder script,
// itself; a Wine that is gone once the prefix is ready cannot start it.
TEST_F(EntriesRunTest, WindowsGameCountsAsStartedOnlyOnceWineStartedIt) {
    const struct {
        const char* pszName;
        bool bWineStays;
    } cases[] = {
        {"started after the preparation", true},
        {"start that fails after the preparation", false},
    };
    WriteRecorder(u"games/big.exe"_s);
    SetAutomin(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        QFile::remove(m_strAppDir + u"Usedcfg.dat"_s);
        QDir(m_strAppDir + u"WinePrefix"_s).removeRecursively();
        m_strWineProgram = m_strAppDir + u"bin/wine"_s;
        QDir().mkpath(m_strAppDir + u"bin"_s);
        Write(u"bin/wine"_s, QByteArray("#!/bin/sh\n"
                                        "case \"$1\" in\n"
                                        "wineboot) touch \"$WINEPREFIX/system.reg\"; ") +
                                 (c.bWineStays ? "" : "rm -f \"$0\"; ") +
                                 "exit 0 ;;\n"
                                 "regedit) exit 0 ;;\n"
                                 "esac\n"
                                 "exec \"$@\"\n");
        ASSERT_TRUE(QFile::setPermissions(m_strWineProgram,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(WriteProgramPath(m_strAppDir, 12345, QString()));
        m_prompts.QueueFileName(m_strAppDir + u"games/big.exe"_s);
        const qsizetype nMessages = m_prompts.MessagePrompts().size();
        const int nStartsBefore = int(Started().size());
        auto pDlg = Open();

        Run(GameEntryTile(*pDlg, 12345, 1234511));
        EXPECT_FALSE(InMyList(*pDlg, 1234511)) << "counted before Wine prepared the prefix";
        EXPECT_FALSE(pDlg->isMinimized());

        if (c.bWineStays) {
            ASSERT_TRUE(WaitForStarts(nStartsBefore + 1));
            EXPECT_EQ(Started().mid(nStartsBefore), QStringList{StartLine(u"games/big.exe"_s)});
            EXPECT_TRUE(QTest::qWaitFor([&] { return InMyList(*pDlg, 1234511); }, 10000));
            EXPECT_TRUE(pDlg->isMinimized());
            EXPECT_EQ(m_prompts.MessagePrompts().size(), nMessages);
        } else {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return m_prompts.MessagePrompts().size() > nMessages; }, 10000));
            EXPECT_EQ(m_prompts.MessagePrompts().constLast().strText,
                      u"程序无法运行，请检查目录设置是否正确!"_s);
            ExpectNothingStarted();
            EXPECT_FALSE(InMyList(*pDlg, 1234511));
            EXPECT_FALSE(pDlg->isMinimized());
        }
    }
    m_strWineProgram.clear();
}

// Walks one popup through its states: two runs give one popup, the close message alone leaves it
// open, and only the gone message lets the next run open a second.
TEST_F(EntriesRunTest, APopupOpensOnceUntilItIsClosed) {
    auto pDlg = Open();
    CShowBox* pTile = ToolTile(pDlg->m_pToolView, 505);
    Run(pTile);
    Run(pTile);
    ASSERT_EQ(m_popups.size(), 1);

    // Fatal, because the messages below are sent to this owner.
    ASSERT_EQ(m_popups[0].pOwner, pDlg.get());
    // Its close button comes first; the popup is closed only once it is gone.
    SendDeskMessage(m_popups[0].pOwner, WM_DESK_POPUPCLOSED, 0, 505);
    EXPECT_EQ(pDlg->Popups().State(505), POPUP_OPEN);
    Run(pTile);
    EXPECT_EQ(m_popups.size(), 1);
    SendDeskMessage(m_popups[0].pOwner, WM_DESK_POPUPGONE, 0, 505);
    EXPECT_EQ(pDlg->Popups().State(505), POPUP_CLOSED);
    Run(ToolTile(pDlg->m_pToolView, 505));
    EXPECT_EQ(m_popups.size(), 2);
    EXPECT_EQ(pDlg->Popups().State(505), POPUP_OPEN);
}

// Entry 1 is tried both before and after a popup that does open. In the first row it runs twice
// around 505, and still 505 is the only popup recorded.
TEST_F(EntriesRunTest, EntryOneNeverOpensAPopup) {
    const struct {
        const char* pszName;
        QList<int> order;
        QList<int> popups;
    } cases[] = {
        {"first of all", {1, 505, 1}, {505}},
        {"after another popup", {505, 1}, {505}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_popups.clear();
        auto pDlg = Open();
        for (int nId : c.order)
            Run(ToolTile(pDlg->m_pToolView, nId));
        QList<int> opened;
        for (const COpenedPopup& popup : m_popups)
            opened.append(int(popup.nEntryId));
        EXPECT_EQ(opened, c.popups);
        // The state is the same in both rows, whether entry 1 ran first, last or twice.
        EXPECT_EQ(pDlg->Popups().State(1), 3u);
    }
}

TEST_F(EntriesRunTest, RunningAgainAddsNoSecondMyEntry) {
    // Written before the window opens, so that 504 has a tile in the My view from the start.
    WriteMyList({{504, 189, "http://127.0.0.1:1/link/504"}});
    auto pDlg = Open();
    Run(ToolTile(pDlg->m_pMyView, 504));
    Run(ToolTile(pDlg->m_pToolView, 504));
    // This run adds 322 to the My list, which gives the next line its tile in the My view.
    Run(ToolTile(pDlg->m_pToolView, 322));
    Run(ToolTile(pDlg->m_pMyView, 322));
    QList<int> ids;
    for (const CGameTool& entry : pDlg->Catalog()->MyList())
        ids.append(entry.m_nId);
    EXPECT_EQ(ids, (QList<int>{504, 322}));
    EXPECT_EQ(pDlg->m_pMyView->ToolTiles().size(), 2);
    // The stored count has to agree with the list in memory and with the tiles: four runs open
    // four addresses but leave two entries.
    EXPECT_EQ(StoredValue(u"Usedcfg.dat"_s, u"TOOL"_s, u"SIZE"_s), u"2"_s);
    EXPECT_EQ(m_urls.Opened().size(), 4);
}

TEST_F(EntriesRunTest, EveryRunIsReportedToTheServer) {
    auto pDlg = Open();
    // One after the other, so that they reach the server in this order.
    Run(ToolTile(pDlg->m_pToolView, 504));
    // Without this wait both reports could be under way at once and arrive in either order, while
    // the comparison below goes by index.
    pDlg->ReportThreads().WaitForAll();
    Run(GameEntryTile(*pDlg, 1234, 123422));
    pDlg->ReportThreads().WaitForAll();
    const QList<QByteArray> requests = m_reportServer.WaitForRequests(2);
    ASSERT_EQ(requests.size(), 2);
    // Type, then after MAC and IP: entry id, game id, type.
    const QList<QByteArray> expected[] = {{"^8", "504", "0", "189"},
                                          {"^8", "123422", "1234", "189"}};
    for (int i = 0; i < 2; ++i) {
        // The fields are separated by the byte 0x11. Fields 1 to 3 are left out of the comparison;
        // the tool 504 reports game 0, the game entry 123422 reports 1234.
        const QList<QByteArray> fields = requests[i].split('\x11');
        ASSERT_GE(fields.size(), 8);
        EXPECT_EQ((QList<QByteArray>{fields[0], fields[4], fields[5], fields[6]}), expected[i]);
    }
}

} // namespace
