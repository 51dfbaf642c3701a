/*
 * Writes small program folders, loads them through the catalog and checks the entry lists the
 * games end up with. A game has two lists, its own tools and the full list that puts four fixed
 * entries in front of them, and both are reached through pointers that copies of the game share.
 * The tests follow those lists from the first lookup through updates, replacement and reload; the
 * last one checks how launch entries look in the My list.
 */
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/ProgramPath.h"
#include "tests/support/CatalogFixtures.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int GAME = 1234;

// The key 1 is the game's position in the list, not its id: [NETGAME] maps 1 to 1234 and the other
// sections use the same 1. The icon is needed too, as a game without one is not loaded.
void WriteGame(const ProgramDir& dir) {
    dir.Write(u"gamecfg.dat"_s,
              "[NETGAME]\nSIZE=1\n1=1234\n[TITLE]\n1=赛车\n[DOWNURL]\n1=http://d\n"
              "[SHOWWEB]\n1=http://w\n[SITE]\n1=http://s\n");
    dir.AddGameIcon(GAME);
}

QList<int> IdsOf(const CGameToolList& tools) {
    QList<int> ids;
    for (const CGameTool& tool : tools)
        ids.append(tool.m_nId);
    return ids;
}

TEST(GameEntries, FixedEntriesComeFirstThenProgramsThenLinks) {
    struct OrderCase {
        const char* pszName;
        std::optional<QByteArray> optToolFile;
        QList<int> expectedTools;
    };
    // In the mixed case types 191 and 192 come first in file order (1, 3), then 188 and 187 in
    // file order (2, 4), and type 0 is dropped. With SIZE=0 the record that follows is not taken.
    const OrderCase cases[] = {
        {"no tool file", std::nullopt, {}},
        {"size 0", QByteArray("[TOOL]\nSIZE=0\n1=7\n[TYPE]\n1=187\n"), {}},
        {"mixed types",
         ToolFileText("TOOL", {{1, 192}, {2, 188}, {3, 191}, {4, 187}, {5, 0}}),
         {1, 3, 2, 4}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const ProgramDir dir(ProgramDir::CatalogFolders);
        WriteGame(dir);
        if (c.optToolFile)
            dir.Write(u"GameTool/1234.dat"_s, *c.optToolFile);
        CCatalog catalog(dir.AppDir());
        ASSERT_EQ(catalog.LoadNetGames(), 1);
        const CNetGame game = *catalog.FindNetGame(GAME);

        EXPECT_EQ(IdsOf(*game.m_pGameTools), c.expectedTools);
        EXPECT_EQ(IdsOf(*game.m_pEntries),
                  QList<int>({123411, 123422, 123433, 123444}) + c.expectedTools);
        for (const CGameTool& tool : std::as_const(*game.m_pGameTools))
            EXPECT_EQ(tool.m_nGameId, GAME);
    }
}

// Loading a large catalog reads no tool file: a game's lists are read when it is first looked up,
// and only its own.
TEST(GameEntries, EachGameReadsItsToolsWhenFirstLookedUp) {
    constexpr int GAMES = 301;
    const ProgramDir dir(ProgramDir::CatalogFolders);
    QByteArray baGames = "[NETGAME]\nSIZE=" + QByteArray::number(GAMES) + "\n";
    for (int i = 1; i <= GAMES; ++i) {
        const int nGameId = 1000 + i;
        baGames += QByteArray::number(i) + "=" + QByteArray::number(nGameId) + "\n";
        dir.AddGameIcon(nGameId);
        // Game 1001 gets tools 11 and 12, game 1301 gets 3011 and 3012; no id occurs twice, so a
        // list read from the wrong file shows up.
        dir.Write(u"GameTool/%1.dat"_s.arg(nGameId),
                  ToolFileText("TOOL", {{i * 10 + 1, 187}, {i * 10 + 2, 191}}));
    }
    dir.Write(u"gamecfg.dat"_s, baGames);
    CCatalog catalog(dir.AppDir());
    ASSERT_EQ(catalog.LoadNetGames(), GAMES);
    for (const CNetGame& game : catalog.NetGames())
        ASSERT_FALSE(game.m_pGameTools || game.m_pEntries) << game.m_nGameId;

    // The last game is looked up first: reading the lists of all games up to it would raise the
    // count of 3 below.
    for (const int i : {GAMES, 1, 150}) {
        const std::optional<CNetGame> game = catalog.FindNetGame(1000 + i);
        ASSERT_TRUE(game && game->m_pGameTools && game->m_pEntries);
        EXPECT_EQ(IdsOf(*game->m_pGameTools), QList<int>({i * 10 + 2, i * 10 + 1}));
        ASSERT_EQ(game->m_pEntries->size(), 6);
        EXPECT_EQ(game->m_pEntries->at(0).m_nId, (1000 + i) * 100 + 11);
        // Looked up again: the same lists, not a second reading.
        EXPECT_EQ(catalog.FindNetGame(1000 + i)->m_pEntries, game->m_pEntries);
    }
    // Counted before the owner searches below, since those need tools of games not looked up so
    // far: 2002 = 200 * 10 + 2 belongs to game 1200.
    qsizetype nRead = 0;
    for (const CNetGame& game : catalog.NetGames())
        nRead += game.m_pEntries != nullptr;
    EXPECT_EQ(nRead, 3);
    ASSERT_TRUE(catalog.FindToolOwner(2002).has_value());
    EXPECT_EQ(catalog.FindToolOwner(2002)->m_nGameId, 1200);
    EXPECT_FALSE(catalog.FindToolOwner(99).has_value());
}

TEST(GameEntries, FixedEntriesCarryTheGamesAddresses) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    WriteGame(dir);
    CCatalog catalog(dir.AppDir());
    catalog.LoadNetGames();
    const CGameToolList entries = *catalog.FindNetGame(GAME)->m_pEntries;
    ASSERT_EQ(entries.size(), 4);

    const QString strIcons = dir.FilePath(u"ToolIcon/"_s);
    // The launch entry and the last one both take the [SHOWWEB] address; the download entry takes
    // [DOWNURL] and the site entry [SITE].
    const struct {
        QString strTitle;
        int nType;
        QString strUrl;
        QString strIcon;
    } expected[] = {
        {u"启动游戏"_s, 191, u"http://w"_s, strIcons + u"defaultD.png"_s},
        {u"下载游戏"_s, 189, u"http://d"_s, strIcons + u"defaultE.png"_s},
        {u"官方网站"_s, 189, u"http://s"_s, strIcons + u"defaultC.png"_s},
        {u"资料专区"_s, 189, u"http://w"_s, strIcons + u"defaultC.png"_s},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].m_strTitle, expected[i].strTitle);
        EXPECT_EQ(entries[i].m_strInfo, expected[i].strTitle);
        EXPECT_EQ(entries[i].m_nType, expected[i].nType);
        EXPECT_EQ(entries[i].m_strUrl, expected[i].strUrl);
        EXPECT_EQ(entries[i].m_strIconPath, expected[i].strIcon);
        EXPECT_EQ(entries[i].m_nGameId, GAME);
        EXPECT_FALSE(entries[i].m_bInstalled);
        EXPECT_TRUE(entries[i].m_strDir.isEmpty());
        EXPECT_TRUE(entries[i].m_strExeName.isEmpty());
    }
}

TEST(GameEntries, LaunchEntryShowsTheGameIconOnceAProgramPathIsStored) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    WriteGame(dir);
    CCatalog catalog(dir.AppDir());
    catalog.LoadNetGames();
    EXPECT_EQ(catalog.FindNetGame(GAME)->m_pEntries->at(0).m_strIconPath,
              dir.FilePath(u"ToolIcon/defaultD.png"_s));
    EXPECT_EQ(ReadProgramPath(dir.AppDir(), GAME, u"NULL"_s), u"NULL"_s);

    ASSERT_TRUE(WriteProgramPath(dir.AppDir(), GAME, u"/games/赛车/race.exe"_s));
    catalog.PutNetGame(*catalog.FindNetGame(GAME), 1); // a catalog rewrite
    // The path is kept under the game id, not the list position, and must still be there after the
    // rewrite.
    EXPECT_EQ(dir.Value(u"gamecfg.dat"_s, u"GAMEDIR"_s, u"1234"_s), u"/games/赛车/race.exe"_s);
    EXPECT_EQ(ReadProgramPath(dir.AppDir(), GAME, QString(), 400), u"/games/赛车/race.exe"_s);

    // Loading again makes the catalog pick up the stored path; the launch icon is then the game's
    // own instead of defaultD.png.
    catalog.LoadNetGames();
    EXPECT_EQ(catalog.FindNetGame(GAME)->m_pEntries->at(0).m_strIconPath,
              dir.FilePath(u"GameIcon/1234.png"_s));
}

TEST(GameEntries, CopiesShareTheListsThatSynchronisationReplaces) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    WriteGame(dir);
    dir.Write(u"GameTool/1234.dat"_s, ToolFileText("TOOL", {{1, 187}}));
    CCatalog catalog(dir.AppDir());
    catalog.LoadNetGames();
    const CNetGame copy = *catalog.FindNetGame(GAME);

    // Index 4 is tool 1, right after the fixed entries. This is a copy by value, so nothing in the
    // catalog changes until UpdateGameEntry().
    CGameTool installed = copy.m_pEntries->at(4);
    installed.m_bInstalled = true;
    ASSERT_TRUE(catalog.UpdateGameEntry(GAME, installed));
    EXPECT_TRUE(copy.m_pEntries->at(4).m_bInstalled);
    // One update has to reach both lists, as tool 1 stands in each.
    EXPECT_TRUE(copy.m_pGameTools->at(0).m_bInstalled);
    EXPECT_FALSE(catalog.UpdateGameEntry(GAME, MakeTool(99)));
    EXPECT_FALSE(catalog.UpdateGameEntry(4321, installed));

    // The copy keeps the list it holds; the catalog's game holds the new one.
    ASSERT_TRUE(catalog.PutTool(GAME, MakeTool(2)));
    EXPECT_EQ(IdsOf(*copy.m_pGameTools), QList<int>({1}));
    const CNetGame current = *catalog.FindNetGame(GAME);
    EXPECT_EQ(IdsOf(*current.m_pGameTools), QList<int>({1, 2}));
    // This compares pointers: PutTool() replaced the tool list, yet the entry list is still the
    // same object.
    EXPECT_EQ(current.m_pEntries, copy.m_pEntries);
}

TEST(MyList, LaunchEntryTakesTitleAndIconOfItsGame) {
    struct LaunchCase {
        const char* pszName;
        bool bGameInCatalog;
        QString strTitle;
    };
    const LaunchCase cases[] = {
        {"game in the catalog", true, u"赛车"_s},
        {"game gone", false, u"启动游戏"_s},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const ProgramDir dir(ProgramDir::CatalogFolders);
        if (c.bGameInCatalog)
            WriteGame(dir);
        // The first two entries belong to game 1234; 311 also ends in 11 but has game id 0, so
        // there is no game to take a title or icon from.
        dir.Write(u"Usedcfg.dat"_s, "[TOOL]\nSIZE=3\n1=123411\n2=123422\n3=311\n"
                                    "[TITLE]\n1=启动游戏\n2=下载游戏\n3=Tool 311\n"
                                    "[TYPE]\n1=191\n2=189\n3=192\n[GAMEID]\n1=1234\n2=1234\n3=0\n");
        CCatalog catalog(dir.AppDir());
        catalog.ReloadCatalog();
        const CGameToolList entries = catalog.MyList();
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries[0].m_strTitle, c.strTitle);
        // The icon path is the same when the game is gone, because the entry's game id is enough
        // to form it.
        EXPECT_EQ(entries[0].m_strIconPath, dir.FilePath(u"GameIcon/1234.png"_s));
        EXPECT_EQ(entries[0].m_nGameId, GAME);
        EXPECT_EQ(entries[1].m_strTitle, u"下载游戏"_s);
        // Here the download entry has defaultC.png, while among the game's own entries it has
        // defaultE.png.
        EXPECT_EQ(entries[1].m_strIconPath, dir.FilePath(u"ToolIcon/defaultC.png"_s));
        EXPECT_EQ(entries[2].m_strTitle, u"Tool 311"_s);
        EXPECT_EQ(entries[2].m_strIconPath, dir.FilePath(u"ToolIcon/defaultD.png"_s));
    }
}

} // namespace
