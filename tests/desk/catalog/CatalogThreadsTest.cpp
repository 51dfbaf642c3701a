/*
 * Runs a worker that changes one catalog over and over while the test's own thread reads it, then
 * checks the state left behind. The worker's rounds are fixed, so the final counts follow from
 * ROUNDS although the interleaving varies. The reader writes too, since it flips the installed
 * mark of an entry in the lists both sides share.
 */
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "tests/support/CatalogFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int ROUNDS = 50;

// Synchronisation on a worker while the UI thread reads copies, walks the shared entry lists and
// marks entries installed: run under ThreadSanitizer this shows any list both reach unguarded.
TEST(CatalogThreads, WorkerChangesWhileTheUiThreadReads) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    dir.Write(u"gamecfg.dat"_s, "[NETGAME]\nSIZE=2\n1=1001\n2=1002\n");
    dir.AddGameIcon(1001);
    dir.AddGameIcon(1002);
    dir.Write(u"GameTool/1001.dat"_s, ToolFileText("TOOL", {{1, 187}, {2, 191}}));
    CCatalog catalog(dir.AppDir());
    catalog.ReloadCatalog();

    std::atomic<bool> bDone = false;
    std::thread worker([&catalog, &bDone] {
        for (int i = 0; i < ROUNDS; ++i) {
            const CCatalogBatch batch(catalog);
            catalog.PutTool(1001, MakeTool(100 + i, 187, i));
            catalog.PutTool(0, MakeTool(300 + i % 5, 188, i));
            CNetGame game;
            game.m_nGameId = 2000 + i;
            catalog.PutNetGame(game, 1);
            // i / 2 names each tool twice: rounds 0 and 1 both ask for 100, and the second finds
            // no owner. In 50 rounds tools 100 to 124 go and 125 to 149 stay.
            if (const auto optOwner = catalog.FindToolOwner(100 + i / 2))
                catalog.RemoveTool(optOwner->m_nGameId, 100 + i / 2);
            catalog.RemoveNetGame(2000 + i - 1);
        }
        bDone = true;
    });

    int nReads = 0;
    while (!bDone || nReads == 0) {
        for (const CNetGame& game : catalog.NetGames()) {
            for (const auto& pList : {game.m_pEntries, game.m_pGameTools}) {
                if (!pList)
                    continue;
                for (const CGameTool& tool : std::as_const(*pList))
                    nReads += tool.m_strTitle.size() > 0;
            }
        }
        if (const auto optGame = catalog.FindNetGame(1001)) {
            // Index 4 is the first entry after the four fixed ones; the game's two tools from the
            // file are not removed, so it exists.
            CGameTool entry = optGame->m_pEntries->at(4);
            entry.m_bInstalled = !entry.m_bInstalled;
            catalog.UpdateGameEntry(1001, entry);
        }
        nReads += int(catalog.Tools().size() + catalog.MyList().size());
    }
    worker.join();

    const CNetGameList games = catalog.NetGames();
    ASSERT_EQ(games.size(), 3);
    // Each round removes the game of the round before, so only 2049 is left.
    EXPECT_EQ(games[0].m_nGameId, 2000 + ROUNDS - 1);
    // 2 from the file + 50 put - 25 removed = 27.
    EXPECT_EQ(catalog.FindNetGame(1001)->m_pGameTools->size(), 2 + ROUNDS - ROUNDS / 2);
    EXPECT_EQ(catalog.Tools().size(), 5);
    EXPECT_EQ(catalog.LoadNetGames(), 2); // the worker's games have no icon
    EXPECT_EQ(catalog.FindNetGame(1001)->m_pGameTools->size(), 2 + ROUNDS - ROUNDS / 2);
}

} // namespace
