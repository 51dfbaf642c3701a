/*
 * Turns an order reply into a list of moves and applies it to the catalog. NewGameOrder drops
 * numbers that are not positive, and ApplyGameOrder relies on that when it uses a position as an
 * array index.
 */
#include "desk/serverlink/GameOrder.h"

#include "common/ini/ProfileFile.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/settings/UserConfig.h"

#include <algorithm>
#include <array>

std::optional<CGameOrder> NewGameOrder(const OrderReplyValues& reply) {
    if (!reply.bNewOrder)
        return std::nullopt;
    CGameOrder order;
    order.m_strPxTime = reply.strPxTime;
    // The limit counts pieces before the filter: of 60 pieces, 51 to 60 are ignored even if some
    // of the first 50 are dropped.
    for (const OrderReplyMove& move :
         reply.moves.first(std::min(reply.moves.size(), ORDER_MAX_PIECES))) {
        if (move.nGameId > 0 && move.nPosition > 0)
            order.m_moves << move;
    }
    return order;
}

void ApplyGameOrder(CCatalog& catalog, const CGameOrder& order) {
    {
        const CCatalogBatch batch(catalog);
        std::array<bool, ORDER_POSITIONS + 1> claimed{};
        std::array<std::optional<CNetGame>, ORDER_POSITIONS + 1> placed;
        for (const OrderReplyMove& move : order.m_moves) {
            if (move.nPosition > ORDER_POSITIONS || claimed[move.nPosition])
                continue;
            claimed[move.nPosition] = true;
            if (auto game = catalog.FindNetGame(move.nGameId)) {
                // Removed at once, so a later move cannot find the game again: with 7 to 3 and
                // then 7 to 5, game 7 goes to 3 and position 5 stays claimed but empty.
                catalog.RemoveNetGame(move.nGameId);
                placed[move.nPosition] = std::move(game);
            }
        }
        for (int nPosition = 1; nPosition <= ORDER_POSITIONS; ++nPosition) {
            if (placed[nPosition])
                catalog.PutNetGame(*placed[nPosition], nPosition);
        }
    }
    // Comes after the batch's scope has closed, so the new stamp is not stored ahead of the order
    // it stands for.
    ProfileFile::Edit(UserCfgPath(catalog.AppDir()), [&order](ProfileFile& userCfg) {
        userCfg.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_PXTIME, order.m_strPxTime);
    });
}
