#include "desk/catalog/CCatalog.h"
#include "tests/support/CatalogFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Each text differs, so a saver that puts one under the wrong section is caught. m_strDir stays
// unset, which is why the expected text has an empty "1=" under [DIR].
CNetGame MakeGame() {
    CNetGame game;
    game.m_nGameId = 1234;
    game.m_strTitle = u"赛车"_s;
    game.m_strInfo = u"info"_s;
    game.m_strDownUrl = u"http://d"_s;
    game.m_strShowWeb = u"http://w"_s;
    game.m_strSite = u"http://s"_s;
    game.m_strPngUrl = u"http://p/1.png"_s;
    game.m_strExeName = u"r.exe"_s;
    game.m_nTime = 7;
    return game;
}

// MakeTool supplies id 55, type 191, time 9 and the title T55; the rest is filled in here so that
// no section falls back to a default. The game id is a parameter because the list file of the user
// writes it out under [GAMEID].
CGameTool MakeFullTool(int nGameId) {
    CGameTool tool = MakeTool(55, 191, 9);
    tool.m_strInfo = u"info"_s;
    tool.m_strPngUrl = u"http://p/55.png"_s;
    tool.m_nGameId = nGameId;
    tool.m_strUrl = u"http://u"_s;
    tool.m_strExeName = u"t.exe"_s;
    tool.m_strVersion = u"1.0"_s;
    tool.m_nScale = 3;
    tool.m_strDir = u"dir"_s;
    tool.m_bInstalled = true;
    tool.m_strGameDir = u"gamedir"_s;
    return tool;
}

// The whole file is compared byte for byte, since looking up single keys would not notice a
// section that moved or one that was added. In the index section SIZE comes after the numbered
// keys.
TEST(CatalogFileLayout, EachSaverWritesItsFieldsInOrderAndSizeLast) {
    struct LayoutCase {
        const char* pszName;
        // The change is also the save: outside a batch the file is written before the call
        // returns, so the test makes no separate save call.
        std::function<void(CCatalog&)> fnChange;
        QString strFile;
        QByteArray baExpected;
    };
    // The three tool files share most sections but are not interchangeable. Normalcfg.dat indexes
    // by [NormalTool] and has no [GAMEDIR]; Usedcfg.dat puts its index first, with a TIME key
    // equal to the added tool's time (9), and adds [GAMEID].
    const LayoutCase cases[] = {
        {"games", [](CCatalog& catalog) { catalog.PutNetGame(MakeGame(), 1); }, u"gamecfg.dat"_s,
         "[NETGAME]\n1=1234\nSIZE=1\n[TITLE]\n1=赛车\n[INFO]\n1=info\n[EXENAME]\n1=r.exe\n"
         "[DOWNURL]\n1=http://d\n[SHOWWEB]\n1=http://w\n[SITE]\n1=http://s\n[TIME]\n1=7\n"
         "[DIR]\n1=\n[PNG]\n1=http://p/1.png\n"},
        {"tools of a game",
         [](CCatalog& catalog) {
             // The game has to be in the catalog first: PutTool refuses a tool for an unknown
             // game, and there would be no file to compare.
             catalog.PutNetGame(MakeGame(), 1);
             catalog.PutTool(1234, MakeFullTool(1234));
         },
         u"GameTool/1234.dat"_s,
         "[INFO]\n1=info\n[TITLE]\n1=T55\n[EXENAME]\n1=t.exe\n[TYPE]\n1=191\n[TIME]\n1=9\n"
         "[URL]\n1=http://u\n[VERSION]\n1=1.0\n[SCALE]\n1=3\n[DIR]\n1=dir\n"
         "[PNGURL]\n1=http://p/55.png\n[TOOL]\n1=55\nSIZE=1\n[GAMEDIR]\n1=gamedir\n"
         "[INSTALLED]\n1=1\n"},
        {"general tools", [](CCatalog& catalog) { catalog.PutTool(0, MakeFullTool(0)); },
         u"Normalcfg.dat"_s,
         "[INFO]\n1=info\n[TITLE]\n1=T55\n[EXENAME]\n1=t.exe\n[TYPE]\n1=191\n[TIME]\n1=9\n"
         "[URL]\n1=http://u\n[VERSION]\n1=1.0\n[SCALE]\n1=3\n[DIR]\n1=dir\n"
         "[PNGURL]\n1=http://p/55.png\n[NormalTool]\n1=55\nSIZE=1\n[INSTALLED]\n1=1\n"},
        {"my list", [](CCatalog& catalog) { catalog.AddToMyList(MakeFullTool(1234)); },
         u"Usedcfg.dat"_s,
         "[TOOL]\nTIME=9\n1=55\nSIZE=1\n[TITLE]\n1=T55\n[INFO]\n1=info\n[EXENAME]\n1=t.exe\n"
         "[TYPE]\n1=191\n[TIME]\n1=9\n[URL]\n1=http://u\n[VERSION]\n1=1.0\n"
         "[GAMEDIR]\n1=gamedir\n[SCALE]\n1=3\n[DIR]\n1=dir\n[GAMEID]\n1=1234\n"
         "[INSTALLED]\n1=1\n"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const ProgramDir dir(ProgramDir::CatalogFolders);
        CCatalog catalog(dir.AppDir());
        c.fnChange(catalog);
        EXPECT_EQ(dir.Read(c.strFile), c.baExpected);
    }
}

// Game 1002 has no icon, so the load yields 1001 and 1003. Saving then renumbers: 1003 moves from
// key 3 to key 2 and its title moves with it.
TEST(CatalogFileLayout, GamesWithoutIconAreLeftOutAndTheRewriteKeepsTheRest) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    // Longer than the 259 characters a load keeps. The cut text is saved under key 2, while the
    // old key 3 still holds all 300.
    const QString strLong(300, u'x');
    // The gaps are deliberate: game 1 has no title and reads as "NULL", and the time "junk" reads
    // as 0. [GAMEDIR] is keyed by game id instead of position, so renumbering must not touch it.
    dir.Write(u"gamecfg.dat"_s, "[NETGAME]\nSIZE=3\n1=1001\n2=1002\n3=1003\n"
                                "[TITLE]\n2=second\n3=" +
                                    strLong.toUtf8() +
                                    "\n[TIME]\n1=5\n3=junk\n"
                                    "[GAMEDIR]\n1003=/games/r/r.exe\n");
    dir.AddGameIcon(1001);
    dir.AddGameIcon(1003);
    CCatalog catalog(dir.AppDir());

    ASSERT_EQ(catalog.LoadNetGames(), 2);
    const CNetGameList games = catalog.NetGames();
    EXPECT_EQ(games[0].m_nGameId, 1001);
    EXPECT_EQ(games[0].m_strTitle, u"NULL"_s);
    EXPECT_EQ(games[0].m_nTime, 5);
    EXPECT_EQ(games[0].m_strIconPath, dir.FilePath(u"GameIcon/1001.png"_s));
    EXPECT_EQ(games[1].m_nGameId, 1003);
    EXPECT_EQ(games[1].m_strTitle, strLong.left(259));
    EXPECT_EQ(games[1].m_nTime, 0);
    // A missing folder stays empty instead of becoming "NULL", and the path under [GAMEDIR] does
    // not end up here.
    EXPECT_TRUE(games[1].m_strDir.isEmpty());

    catalog.SaveNetGames();
    // A save replaces keys up to the new size and leaves the others alone. The "NULL" that stood
    // in for a missing text is written back as ordinary text.
    const ProfileRow rows[] = {
        {"NETGAME", "SIZE", u"2"_s},
        {"NETGAME", "1", u"1001"_s},
        {"NETGAME", "2", u"1003"_s},
        {"NETGAME", "3", u"1003"_s}, // above the size: left as it was
        {"TITLE", "1", u"NULL"_s},
        {"TITLE", "2", strLong.left(259)},
        {"TITLE", "3", strLong},
        {"SHOWWEB", "1", u"NULL"_s},
        {"GAMEDIR", "1003", u"/games/r/r.exe"_s},
    };
    ExpectValues(dir, u"gamecfg.dat"_s, rows);
}

// Dropping the last two of five tools rewrites positions 1 to 3 and SIZE only, so keys 4 and 5
// keep their old values in every section. That is harmless as long as readers stop at SIZE, which
// the final load confirms.
TEST(CatalogFileLayout, ShrunkListLeavesOldKeysThatNoReaderSees) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    dir.Write(
        u"Normalcfg.dat"_s,
        ToolFileText("NormalTool", {{301, 187}, {302, 188}, {303, 189}, {304, 190}, {305, 191}}));
    CCatalog catalog(dir.AppDir());
    ASSERT_EQ(catalog.LoadNormalTools(), 5);
    EXPECT_TRUE(catalog.RemoveTool(0, 305));
    EXPECT_TRUE(catalog.RemoveTool(0, 304));

    const ProfileRow rows[] = {
        {"NormalTool", "SIZE", u"3"_s}, {"NormalTool", "4", u"304"_s},
        {"NormalTool", "5", u"305"_s},  {"TITLE", "5", u"T305"_s},
        {"TYPE", "4", u"190"_s},        {"INSTALLED", "5", u"0"_s},
    };
    ExpectValues(dir, u"Normalcfg.dat"_s, rows);
    EXPECT_EQ(catalog.LoadNormalTools(), 3);
}

// An emptied list must still be saved. If the write were skipped, the old SIZE=1 would bring the
// removed entry back at the next load.
TEST(CatalogFileLayout, RemovingTheLastEntryWritesSizeZero) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    dir.Write(u"Normalcfg.dat"_s, ToolFileText("NormalTool", {{301, 187}}));
    dir.Write(u"gamecfg.dat"_s, "[NETGAME]\nSIZE=1\n1=1001\n");
    dir.AddGameIcon(1001);
    CCatalog catalog(dir.AppDir());
    catalog.ReloadCatalog();

    EXPECT_TRUE(catalog.RemoveTool(0, 301));
    EXPECT_TRUE(catalog.RemoveNetGame(1001));
    EXPECT_EQ(dir.Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"SIZE"_s), u"0"_s);
    EXPECT_EQ(dir.Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"SIZE"_s), u"0"_s);
    EXPECT_EQ(catalog.LoadNetGames(), 0);
    EXPECT_EQ(catalog.LoadNormalTools(), 0);
}

// A reload leaves the games to be read when first needed: a change before that must not write
// the file as if the catalog had none.
TEST(CatalogFileLayout, GamesLeftUnreadByAReloadAreReadBeforeAChange) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    dir.Write(u"gamecfg.dat"_s, "[NETGAME]\nSIZE=2\n1=1001\n2=1002\n[TITLE]\n1=A\n2=B\n");
    dir.AddGameIcon(1001);
    dir.AddGameIcon(1002);
    CCatalog catalog(dir.AppDir());
    catalog.ReloadCatalog();
    // Nothing has asked for the games yet, so the save itself has to read them first; otherwise
    // SIZE would become 0.
    catalog.SaveNetGames();
    EXPECT_EQ(dir.Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"SIZE"_s), u"2"_s);
    EXPECT_EQ(dir.Value(u"gamecfg.dat"_s, u"TITLE"_s, u"2"_s), u"B"_s);

    // Makes the games unread again, so that the put has to read both before it inserts 1003 in
    // front. A then moves from key 1 to key 2 and 1002 ends at key 3.
    catalog.ReloadCatalog();
    CNetGame game;
    game.m_nGameId = 1003;
    game.m_strTitle = u"C"_s;
    ASSERT_TRUE(catalog.PutNetGame(game, 1));
    const ProfileRow rows[] = {
        {"NETGAME", "SIZE", u"3"_s},
        {"NETGAME", "1", u"1003"_s},
        {"NETGAME", "3", u"1002"_s},
        {"TITLE", "2", u"A"_s},
    };
    ExpectValues(dir, u"gamecfg.dat"_s, rows);
}

TEST(CatalogFileLayout, EveryLoaderKeepsTypes187To192WithTheirIcons) {
    struct KindCase {
        const char* pszName;
        QString strFile;
        const char* pszIndex;
        std::function<CGameToolList(CCatalog&)> fnLoad;
    };
    const KindCase kinds[] = {
        {"general tools", u"Normalcfg.dat"_s, "NormalTool",
         [](CCatalog& catalog) {
             catalog.LoadNormalTools();
             return catalog.Tools();
         }},
        {"my list", u"Usedcfg.dat"_s, "TOOL",
         [](CCatalog& catalog) {
             catalog.LoadMyList();
             return catalog.MyList();
         }},
        {"tools of a game", u"GameTool/1001.dat"_s, "TOOL",
         [](CCatalog& catalog) {
             catalog.LoadNetGames();
             return *catalog.FindNetGame(1001)->m_pGameTools;
         }},
    };
    for (const KindCase& kind : kinds) {
        SCOPED_TRACE(kind.pszName);
        const ProgramDir dir(ProgramDir::CatalogFolders);
        dir.Write(u"gamecfg.dat"_s, "[NETGAME]\nSIZE=1\n1=1001\n");
        dir.AddGameIcon(1001);
        dir.Write(kind.strFile,
                  ToolFileText(
                      kind.pszIndex,
                      {{1, 0}, {2, 186}, {3, 187}, {4, 190, 1}, {5, 193}, {6, 192}, {7, 191, 1}}));
        // Installed 7 has no icon of its own: it shows its default icon.
        dir.Write(u"ToolIcon/4.png"_s, "icon");
        CCatalog catalog(dir.AppDir());
        CGameToolList tools = kind.fnLoad(catalog);

        // A game's own list puts its programs first; the others keep file order.
        std::stable_sort(tools.begin(), tools.end(),
                         [](const CGameTool& a, const CGameTool& b) { return a.m_nId < b.m_nId; });
        ASSERT_EQ(tools.size(), 4);
        const QString strAppDir = dir.AppDir();
        const struct {
            int nId;
            bool bInstalled;
            QString strIcon;
        } expected[] = {
            {3, false, strAppDir + u"ToolIcon/defaultC.png"_s},
            {4, true, strAppDir + u"ToolIcon/4.png"_s},
            {6, false, strAppDir + u"ToolIcon/defaultD.png"_s},
            {7, true, strAppDir + u"ToolIcon/defaultD.png"_s},
        };
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(tools[i].m_nId, expected[i].nId);
            EXPECT_EQ(tools[i].m_bInstalled, expected[i].bInstalled);
            EXPECT_EQ(tools[i].m_strIconPath, expected[i].strIcon);
            EXPECT_EQ(tools[i].m_strDir, strAppDir + u"LocalGameTool/%1/"_s.arg(tools[i].m_nId));
            EXPECT_EQ(tools[i].m_strInfo, u"NULL"_s);
        }
    }
}

} // namespace
