#include "server/replies/OrderReply.h"

#include "common/net/OrderReplyLayout.h"
#include "common/platform/CodePage.h"

#include <QSet>

#include <algorithm>

namespace {

// The desktop reads at most this many pieces of a move list.
constexpr int kMaxMoves = 50;

QList<OrderMove> MergedMoves(const QList<OrderChange>& changes, qint64 nPxTime, qint64& nNewest) {
    QList<const OrderChange*> newer;
    for (const OrderChange& change : changes) {
        if (change.nTime > nPxTime)
            newer << &change;
    }
    std::stable_sort(newer.begin(), newer.end(), [](const OrderChange* a, const OrderChange* b) {
        return a->nTime > b->nTime;
    });
    QList<OrderMove> moves;
    QSet<int> games;
    QSet<int> positions;
    for (const OrderChange* pChange : newer) {
        nNewest = std::max(nNewest, pChange->nTime);
        for (const OrderMove& move : pChange->moves) {
            if (games.contains(move.nGameId) || positions.contains(move.nPosition))
                continue;
            games.insert(move.nGameId);
            positions.insert(move.nPosition);
            moves << move;
        }
    }
    std::sort(moves.begin(), moves.end(),
              [](const OrderMove& a, const OrderMove& b) { return a.nPosition < b.nPosition; });
    return moves;
}

} // namespace

OrderReply BuildOrderReply(const QList<OrderChange>& changes, qint64 nPxTime,
                           const QString& strCodePage, qsizetype nLimit) {
    qint64 nNewest = 0;
    const QList<OrderMove> moves = MergedMoves(changes, nPxTime, nNewest);
    OrderReply reply;
    if (nNewest == 0) {
        reply.strText = WriteOrderReply({});
        return reply;
    }
    OrderReplyValues values{true, {}, QString::number(nNewest)};
    for (const OrderMove& move : moves) {
        if (values.moves.size() == kMaxMoves)
            break;
        values.moves << OrderReplyMove{move.nGameId, move.nPosition};
        if (ToCodePage(WriteOrderReply(values), strCodePage).size() >= nLimit)
            values.moves.removeLast();
    }
    reply.nMoves = int(values.moves.size());
    reply.nDropped = int(moves.size() - values.moves.size());
    reply.strText = WriteOrderReply(values);
    return reply;
}
