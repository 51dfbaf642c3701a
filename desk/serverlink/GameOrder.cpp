#include "desk/serverlink/GameOrder.h"

#include "common/ini/ProfileFile.h"
#include "common/net/ReportFraming.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/serverlink/SyncNumbers.h"
#include "desk/settings/UserConfig.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype FIELD_NEW_ORDER = 3;
constexpr qsizetype FIELD_MOVES = 4;
constexpr qsizetype FIELD_PXTIME = 5;

COrderMove ParsePiece(QStringView strPiece) {
    const qsizetype nComma = strPiece.indexOf(u',');
    if (nComma < 0)
        return {ReadAtoi(strPiece), 0};
    return {ReadAtoi(strPiece.first(nComma)), ReadAtoi(strPiece.sliced(nComma + 1))};
}

} // namespace

std::optional<CGameOrder> ParseOrderReply(const QString& strReply) {
    const QStringList fields = SplitFields(strReply, DC1);
    if (fields.size() <= FIELD_NEW_ORDER || fields[FIELD_NEW_ORDER] != u"1")
        return std::nullopt;
    CGameOrder order;
    order.m_strPxTime = fields.value(FIELD_PXTIME);
    const QString strMoves = fields.value(FIELD_MOVES);
    const QList<QStringView> pieces = QStringView(strMoves).split(u'|');
    for (const QStringView strPiece : pieces.first(std::min(pieces.size(), ORDER_MAX_PIECES))) {
        const COrderMove move = ParsePiece(strPiece);
        if (move.m_nGameId > 0 && move.m_nPosition > 0)
            order.m_moves << move;
    }
    return order;
}

void ApplyGameOrder(CCatalog& catalog, const CGameOrder& order) {
    {
        const CCatalogBatch batch(catalog);
        std::array<bool, ORDER_POSITIONS + 1> claimed{};
        std::array<std::optional<CNetGame>, ORDER_POSITIONS + 1> placed;
        for (const COrderMove& move : order.m_moves) {
            if (move.m_nPosition > ORDER_POSITIONS || claimed[move.m_nPosition])
                continue;
            claimed[move.m_nPosition] = true;
            if (auto game = catalog.FindNetGame(move.m_nGameId)) {
                catalog.RemoveNetGame(move.m_nGameId);
                placed[move.m_nPosition] = std::move(game);
            }
        }
        for (int nPosition = 1; nPosition <= ORDER_POSITIONS; ++nPosition) {
            if (placed[nPosition])
                catalog.PutNetGame(*placed[nPosition], nPosition);
        }
    }
    ProfileFile::Edit(UserCfgPath(catalog.AppDir()), [&order](ProfileFile& userCfg) {
        userCfg.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_PXTIME, order.m_strPxTime);
    });
}
