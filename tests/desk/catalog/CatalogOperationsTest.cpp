/*
 * Checks how the catalog's put, remove, update, find and add calls change a list, by comparing the
 * order of ids in memory, the ids stored on disk and the returned result. Tests seed the files,
 * load or reload, make the call and compare; a reload leaves lists unread until first use, so
 * several tests depend on when the file is written relative to it. Long lists are filled inside a
 * batch, which holds back the writes until its scope ends. The last test goes round the catalog
 * and patches the installed flag straight in a file.
 */
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/InstalledFlag.h"
#include "tests/support/CatalogFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QByteArray ThreeGames() {
    return "[NETGAME]\nSIZE=3\n1=1001\n2=1002\n3=1003\n[TITLE]\n1=A\n2=B\n3=C\n";
}

// Call this before the catalog loads. Without the icons all three games would be left out and the
// expected orders would not hold.
void WithThreeGames(const ProgramDir& dir) {
    dir.Write(u"gamecfg.dat"_s, ThreeGames());
    for (int nGameId : {1001, 1002, 1003})
        dir.AddGameIcon(nGameId);
}

CNetGame MakeGame(int nGameId, const QString& strTitle) {
    CNetGame game;
    game.m_nGameId = nGameId;
    game.m_strTitle = strTitle;
    return game;
}

QList<int> GameIds(const CNetGameList& games) {
    QList<int> ids;
    for (const CNetGame& game : games)
        ids.append(game.m_nGameId);
    return ids;
}

// Reads what a loader would see: keys 1 to SIZE, so leftovers above the size do not count. A SIZE
// that is no number converts to 0 and gives an empty list; an entry that is no number shows up as
// id 0.
QList<int> StoredIds(const ProgramDir& dir, const QString& strFile, const QString& strIndex) {
    QList<int> ids;
    const int nSize = dir.Value(strFile, strIndex, u"SIZE"_s).toInt();
    for (int i = 1; i <= nSize; ++i)
        ids.append(dir.Value(strFile, strIndex, QString::number(i)).toInt());
    return ids;
}

// Positions count from 1, and the new game goes in front of the one that held the position: at 3,
// game 1004 lands between 1002 and 1003. Both 0 and a position past the end append. For a game
// already in the list the position is ignored, so 1002 stays second although 1 is asked for.
TEST(PutNetGame, NewGamesGoToTheirPositionAndKnownOnesStayInPlace) {
    struct PutCase {
        const char* pszName;
        CNetGame game;
        int nPosition;
        QList<int> expected;
    };
    const PutCase cases[] = {
        {"new at 1", MakeGame(1004, u"D"_s), 1, {1004, 1001, 1002, 1003}},
        {"new at 3", MakeGame(1004, u"D"_s), 3, {1001, 1002, 1004, 1003}},
        {"new at 1000", MakeGame(1004, u"D"_s), 1000, {1001, 1002, 1003, 1004}},
        {"new at 0", MakeGame(1004, u"D"_s), 0, {1001, 1002, 1003, 1004}},
        {"known at 1", MakeGame(1002, u"B2"_s), 1, {1001, 1002, 1003}},
    };
    for (const PutCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        ProgramDir dir(ProgramDir::CatalogFolders);
        WithThreeGames(dir);
        CCatalog catalog(dir.AppDir());
        catalog.LoadNetGames();
        EXPECT_TRUE(catalog.PutNetGame(c.game, c.nPosition));
        EXPECT_EQ(GameIds(catalog.NetGames()), c.expected);
        EXPECT_EQ(StoredIds(dir, u"gamecfg.dat"_s, u"NETGAME"_s), c.expected);
        // The index counts from 0 and the file keys from 1: "new at 3" gives index 2, so the title
        // is looked up under key 3. This shows that titles were renumbered together with the ids.
        const qsizetype nAt = c.expected.indexOf(c.game.m_nGameId);
        EXPECT_EQ(dir.Value(u"gamecfg.dat"_s, u"TITLE"_s, QString::number(nAt + 1)),
                  c.game.m_strTitle);
    }
}

// The incoming record carries no lists of its own, so the put has to take them over from the game
// it replaces; otherwise a changed title would cost the game its tools.
TEST(PutNetGame, ReplacedGameKeepsCopiesOfItsEntries) {
    ProgramDir dir(ProgramDir::CatalogFolders);
    WithThreeGames(dir);
    dir.Write(u"GameTool/1002.dat"_s, ToolFileText("TOOL", {{7, 187}}));
    CCatalog catalog(dir.AppDir());
    catalog.LoadNetGames();
    // Taken before the put, and still read through afterwards: the old lists must stay valid for
    // whoever holds an earlier copy of the game.
    const CNetGame before = *catalog.FindNetGame(1002);

    catalog.PutNetGame(MakeGame(1002, u"B2"_s), 1000);
    const CNetGame after = *catalog.FindNetGame(1002);
    EXPECT_EQ(after.m_strTitle, u"B2"_s);
    ASSERT_TRUE(after.m_pGameTools && after.m_pEntries);
    // Different pointers with equal contents: the new record owns a copy, so a change to its
    // entries does not reach a game that was handed out before.
    EXPECT_NE(after.m_pEntries, before.m_pEntries);
    EXPECT_EQ(*after.m_pEntries, *before.m_pEntries);
    EXPECT_EQ(*after.m_pGameTools, *before.m_pGameTools);
}

// Id 301 stands at positions 1 and 3, and both become the new tool. The list keeps its four
// entries and their order, so nothing is appended or merged.
TEST(PutTool, ReplacesEveryEntryWithTheIdInPlace) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    dir.Write(u"Normalcfg.dat"_s,
              ToolFileText("NormalTool", {{301, 187}, {302, 188}, {301, 189}, {303, 190}}));
    CCatalog catalog(dir.AppDir());
    catalog.LoadNormalTools();
    CGameTool tool = MakeTool(301, 192);
    tool.m_strTitle = u"new"_s;
    ASSERT_TRUE(catalog.PutTool(0, tool));

    const CGameToolList tools = catalog.Tools();
    ASSERT_EQ(tools.size(), 4);
    EXPECT_EQ(tools[0], tool);
    EXPECT_EQ(tools[2], tool);
    EXPECT_EQ(tools[1].m_nId, 302);
    EXPECT_EQ(StoredIds(dir, u"Normalcfg.dat"_s, u"NormalTool"_s),
              QList<int>({301, 302, 301, 303}));
    // Key 3 is the second of the duplicates; it shows that the replacement also reached the file
    // there.
    EXPECT_EQ(dir.Value(u"Normalcfg.dat"_s, u"TITLE"_s, u"3"_s), u"new"_s);
}

// A new tool goes to index 999 at the latest, which is key 1000. With 999 tools that is the end of
// the list; with 1000 it lands before the last, and with 1001 before the last two. The lengths
// surround the point where appending stops.
TEST(PutTool, LongListTakesNewToolsBeforeItsThousandthEntry) {
    for (const int nLength : {999, 1000, 1001}) {
        SCOPED_TRACE(nLength);
        const ProgramDir dir(ProgramDir::CatalogFolders);
        CCatalog catalog(dir.AppDir());
        {
            // The scope has to close before the put under test. Until then the puts only change
            // memory, which spares a rewrite of the growing file for each of them.
            const CCatalogBatch batch(catalog);
            for (int i = 1; i <= nLength; ++i)
                catalog.PutTool(0, MakeTool(i));
        }
        CGameToolList expected = catalog.Tools();
        // Built from the list as it was before the put. Inserting at 999 is also valid for the
        // list of 999 entries, where it equals an append.
        expected.insert(999, MakeTool(5000));

        ASSERT_TRUE(catalog.PutTool(0, MakeTool(5000)));
        EXPECT_EQ(catalog.Tools(), expected);
        EXPECT_EQ(dir.Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"1000"_s), u"5000"_s);
        EXPECT_EQ(dir.Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"SIZE"_s),
                  QString::number(nLength + 1));
    }
}

// The tool carries time 50, so a refused put has two things to leave alone: the tool file of the
// game and the time stamp in usercfg.dat. Neither file may come into being.
TEST(PutTool, UnknownGameChangesNothing) {
    ProgramDir dir(ProgramDir::CatalogFolders);
    WithThreeGames(dir);
    CCatalog catalog(dir.AppDir());
    catalog.LoadNetGames();
    EXPECT_FALSE(catalog.PutTool(4321, MakeTool(7, 187, 50)));
    EXPECT_FALSE(QFile::exists(dir.FilePath(u"GameTool/4321.dat"_s)));
    EXPECT_FALSE(QFile::exists(dir.FilePath(u"usercfg.dat"_s)));
}

// A game put in since the last load has no lists; its tool file must not be wiped by the next
// tool that arrives for it.
TEST(PutTool, GameWithoutListsStartsFromItsToolFile) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    dir.Write(u"GameTool/1005.dat"_s, ToolFileText("TOOL", {{1, 187}, {2, 191}}));
    CCatalog catalog(dir.AppDir());
    // The game enters through this put alone, with no load that could have attached its lists.
    catalog.PutNetGame(MakeGame(1005, u"E"_s), 1);
    ASSERT_TRUE(catalog.PutTool(1005, MakeTool(3)));
    // The file lists 1 before 2, but reading it moves tool 2, of type 191, ahead of tool 1, of
    // type 187. Tool 3 is then appended, and the save writes 2, 1, 3.
    EXPECT_EQ(StoredIds(dir, u"GameTool/1005.dat"_s, u"TOOL"_s), QList<int>({2, 1, 3}));
    EXPECT_TRUE(catalog.RemoveTool(1005, 2));
    EXPECT_EQ(StoredIds(dir, u"GameTool/1005.dat"_s, u"TOOL"_s), QList<int>({1, 3}));
}

// A reload leaves the general tools unread; whatever first asks for or changes them reads the file
// as it is then, so that a change never writes a list without the file's tools.
TEST(ReloadCatalog, GeneralToolsAreReadWhenFirstUsed) {
    const struct {
        const char* pszName;
        std::function<void(CCatalog&)> fnUse;
        QList<int> stored;
    } cases[] = {
        {"asked for", [](CCatalog& catalog) { catalog.Tools(); }, {301, 302}},
        {"put", [](CCatalog& catalog) { catalog.PutTool(0, MakeTool(303)); }, {301, 302, 303}},
        {"removed", [](CCatalog& catalog) { catalog.RemoveTool(0, 301); }, {302}},
        {"updated", [](CCatalog& catalog) { catalog.UpdateTool(MakeTool(302, 191)); }, {301, 302}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const ProgramDir dir(ProgramDir::CatalogFolders);
        dir.Write(u"Normalcfg.dat"_s, ToolFileText("NormalTool", {{301, 187}}));
        CCatalog catalog(dir.AppDir());
        catalog.ReloadCatalog();
        // Written after the reload on purpose: tool 302 can only appear if the read was put off
        // until the first use. A catalog that read during the reload would, for example, store an
        // empty list after removing 301.
        dir.Write(u"Normalcfg.dat"_s, ToolFileText("NormalTool", {{301, 187}, {302, 188}}));

        c.fnUse(catalog);
        QList<int> ids;
        // Asked for after the use under test, so the cases that change the list are not helped by
        // this read.
        for (const CGameTool& tool : catalog.Tools())
            ids.append(tool.m_nId);
        EXPECT_EQ(ids, c.stored);
        EXPECT_EQ(StoredIds(dir, u"Normalcfg.dat"_s, u"NormalTool"_s), c.stored);
    }
}

// The returned value and the file have to agree: true comes with a rewritten file, false with one
// that is byte for byte the same.
TEST(RemoveOperations, ReportWhetherTheyFoundTheEntry) {
    struct RemoveCase {
        const char* pszName;
        std::function<bool(CCatalog&)> fnRemove;
        bool bExpected;
        QString strFile; // rewritten when the entry was found
    };
    // Game id 0 stands for the general tools. Tool 7 belongs to game 1001 alone, so asking game
    // 1002 for it must fail instead of searching the other games.
    const RemoveCase cases[] = {
        {"game found", [](CCatalog& c) { return c.RemoveNetGame(1002); }, true, u"gamecfg.dat"_s},
        {"game missing", [](CCatalog& c) { return c.RemoveNetGame(1009); }, false,
         u"gamecfg.dat"_s},
        {"general tool found", [](CCatalog& c) { return c.RemoveTool(0, 302); }, true,
         u"Normalcfg.dat"_s},
        {"general tool missing", [](CCatalog& c) { return c.RemoveTool(0, 309); }, false,
         u"Normalcfg.dat"_s},
        {"tool of a game found", [](CCatalog& c) { return c.RemoveTool(1001, 7); }, true,
         u"GameTool/1001.dat"_s},
        {"tool in another game", [](CCatalog& c) { return c.RemoveTool(1002, 7); }, false,
         u"GameTool/1002.dat"_s},
        {"tool of an unknown game", [](CCatalog& c) { return c.RemoveTool(4321, 7); }, false,
         u"GameTool/4321.dat"_s},
        {"my entry found", [](CCatalog& c) { return c.RemoveFromMyList(302); }, true,
         u"Usedcfg.dat"_s},
        {"my entry missing", [](CCatalog& c) { return c.RemoveFromMyList(309); }, false,
         u"Usedcfg.dat"_s},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        ProgramDir dir(ProgramDir::CatalogFolders);
        WithThreeGames(dir);
        dir.Write(u"GameTool/1001.dat"_s, ToolFileText("TOOL", {{7, 187}, {8, 187}}));
        dir.Write(u"Normalcfg.dat"_s, ToolFileText("NormalTool", {{301, 187}, {302, 187}}));
        dir.Write(u"Usedcfg.dat"_s, ToolFileText("TOOL", {{301, 187}, {302, 187}}));
        CCatalog catalog(dir.AppDir());
        catalog.ReloadCatalog();
        // Read after the reload, so that the comparison below sees the effect of the removal
        // alone.
        const QByteArray baBefore = dir.Read(c.strFile);

        EXPECT_EQ(c.fnRemove(catalog), c.bExpected);
        EXPECT_EQ(dir.Read(c.strFile) != baBefore, c.bExpected);
    }
}

// Differs from a missing entry in a filled list, which gives false: with no entries at all the
// call reports true, and no file is created for it.
TEST(RemoveOperations, EmptyMyListCountsAsRemovedAndStaysUnwritten) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    CCatalog catalog(dir.AppDir());
    EXPECT_TRUE(catalog.RemoveFromMyList(301));
    EXPECT_FALSE(QFile::exists(dir.FilePath(u"Usedcfg.dat"_s)));
}

// The same rule as for tools, with a later limit: a new entry goes to index 9999 at the latest.
// With 10000 entries present it takes key 10000 and pushes the former last one to 10001.
TEST(AddToMyList, LongListTakesNewEntriesBeforeItsTenThousandthEntry) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    CCatalog catalog(dir.AppDir());
    {
        const CCatalogBatch batch(catalog);
        for (int i = 1; i <= 10000; ++i)
            catalog.AddToMyList(MakeTool(i));
    }
    ASSERT_TRUE(catalog.AddToMyList(MakeTool(20000, 187, 77)));
    const CGameToolList entries = catalog.MyList();
    ASSERT_EQ(entries.size(), 10001);
    EXPECT_EQ(entries[9999].m_nId, 20000);
    EXPECT_EQ(entries[10000].m_nId, 10000);

    // TIME in the index section takes the time of the tool just added, here 77. It shares the
    // section with the numbered keys but is no entry.
    const ProfileRow rows[] = {
        {"TOOL", "SIZE", u"10001"_s},
        {"TOOL", "10000", u"20000"_s},
        {"TOOL", "10001", u"10000"_s},
        {"TOOL", "TIME", u"77"_s},
    };
    ExpectValues(dir, u"Usedcfg.dat"_s, rows);
    // The limit concerns only where new entries go; a load still returns all 10001.
    EXPECT_EQ(catalog.LoadMyList(), 10001);
}

// Game 1001 is listed twice and tool 7 belongs to both 1002 and 1003. The earlier one in the list
// wins each time: title A instead of A2, and owner 1002 instead of 1003.
TEST(FindOperations, FindTheFirstMatchInListOrder) {
    ProgramDir dir(ProgramDir::CatalogFolders);
    dir.Write(u"gamecfg.dat"_s,
              "[NETGAME]\nSIZE=4\n1=1001\n2=1002\n3=1001\n4=1003\n[TITLE]\n1=A\n2=B\n3=A2\n4=C\n");
    for (int nGameId : {1001, 1002, 1003})
        dir.AddGameIcon(nGameId);
    dir.Write(u"GameTool/1002.dat"_s, ToolFileText("TOOL", {{7, 187}}));
    dir.Write(u"GameTool/1003.dat"_s, ToolFileText("TOOL", {{7, 188}, {8, 188}}));
    CCatalog catalog(dir.AppDir());
    ASSERT_EQ(catalog.LoadNetGames(), 4);

    EXPECT_EQ(catalog.FindNetGame(1001)->m_strTitle, u"A"_s);
    EXPECT_FALSE(catalog.FindNetGame(0));
    EXPECT_FALSE(catalog.FindNetGame(1009));
    EXPECT_EQ(catalog.FindToolOwner(7)->m_nGameId, 1002);
    EXPECT_EQ(catalog.FindToolOwner(8)->m_nGameId, 1003);
    EXPECT_FALSE(catalog.FindToolOwner(123411)); // a fixed entry is no tool
    EXPECT_FALSE(catalog.FindToolOwner(9));
}

// Unlike PutTool, an update touches only the first entry with the id, so the second 301 stays not
// installed. An id that is not in the list gives false.
TEST(UpdateOperations, CopyTheEntryOverTheFirstWithItsId) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    dir.Write(u"Normalcfg.dat"_s, ToolFileText("NormalTool", {{301, 187}, {301, 188}}));
    dir.Write(u"Usedcfg.dat"_s, ToolFileText("TOOL", {{301, 187}, {301, 188}}));
    CCatalog catalog(dir.AppDir());
    catalog.ReloadCatalog();
    // A copy: setting the flag on it changes nothing in the catalog until it is handed back. The
    // same record serves for both lists, since each starts with tool 301.
    CGameTool installed = catalog.Tools().at(0);
    installed.m_bInstalled = true;

    ASSERT_TRUE(catalog.UpdateTool(installed));
    ASSERT_TRUE(catalog.UpdateMyEntry(installed));
    EXPECT_FALSE(catalog.UpdateTool(MakeTool(309)));
    EXPECT_FALSE(catalog.UpdateMyEntry(MakeTool(309)));
    for (const CGameToolList& list : {catalog.Tools(), catalog.MyList()}) {
        EXPECT_TRUE(list[0].m_bInstalled);
        EXPECT_FALSE(list[1].m_bInstalled);
    }
}

// Works on the file alone, with no catalog involved. Position 1 has the id but a type the loaders
// drop, position 2 another id, so position 3 is patched. Position 4 has a valid type too but stays
// 0, because the first match ends the search. Using the index from memory would have hit position
// 2.
TEST(InstalledFlag, PatchGoesToTheEntrysOwnPositionInTheFile) {
    struct PatchCase {
        const char* pszName;
        QString strFile;
        const char* pszIndex;
        ToolFileKind kind;
    };
    const PatchCase cases[] = {
        {"general tools", u"Normalcfg.dat"_s, "NormalTool", ToolFileKind::NormalTools},
        {"my list", u"Usedcfg.dat"_s, "TOOL", ToolFileKind::MyList},
        {"tools of a game", u"GameTool/1001.dat"_s, "TOOL", ToolFileKind::GameTools},
    };
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const ProgramDir dir(ProgramDir::CatalogFolders);
        // The loaders leave out position 1, so the entry is second in memory and in the file.
        dir.Write(c.strFile, ToolFileText(c.pszIndex, {{7, 0}, {5, 187}, {7, 187}, {7, 188}}));
        const QString strPath = dir.FilePath(c.strFile);
        EXPECT_TRUE(PatchInstalled(strPath, c.kind, 7, true));
        const ProfileRow rows[] = {
            {"INSTALLED", "1", u"0"_s},
            {"INSTALLED", "2", u"0"_s},
            {"INSTALLED", "3", u"1"_s},
            {"INSTALLED", "4", u"0"_s},
        };
        ExpectValues(dir, c.strFile, rows);

        const QByteArray baBefore = dir.Read(c.strFile);
        // An id that is nowhere in the file gives false and must not cause a rewrite.
        EXPECT_FALSE(PatchInstalled(strPath, c.kind, 9, true));
        EXPECT_EQ(dir.Read(c.strFile), baBefore);
    }
}

} // namespace
