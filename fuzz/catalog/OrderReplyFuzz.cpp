// Feeds arbitrary text to the order reply reader and applies what it finds to a catalog of five
// games in a fresh program directory: nothing is written outside it, and the moves neither lose nor
// duplicate a game.
#include "common/net/OrderReplyLayout.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/serverlink/GameOrder.h"
#include "fuzz/catalog/SyncSandbox.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QList<int> SortedIds(const CNetGameList& games) {
    QList<int> ids;
    for (const CNetGame& game : games)
        ids << game.m_nGameId;
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const QString strAppDir = PrepareSyncSandbox();
    {
        CCatalog catalog(strAppDir);
        {
            const CCatalogBatch batch(catalog);
            for (int nId = 1; nId <= 5; ++nId) {
                CNetGame game;
                game.m_nGameId = nId;
                catalog.PutNetGame(game, 1000);
            }
        }
        const QList<int> before = SortedIds(catalog.NetGames());
        const auto order = NewGameOrder(ReadOrderReply(
            QString::fromUtf8(reinterpret_cast<const char*>(pData), qsizetype(nSize))));
        if (order) {
            if (order->m_moves.size() > ORDER_MAX_PIECES) {
                std::fprintf(stderr, "order fuzz: more than %d moves\n", int(ORDER_MAX_PIECES));
                std::abort();
            }
            ApplyGameOrder(catalog, *order);
        }
        if (SortedIds(catalog.NetGames()) != before) {
            std::fprintf(stderr, "order fuzz: the moves changed the set of games\n");
            std::abort();
        }
    }
    CheckSyncSandbox();
    return 0;
}
