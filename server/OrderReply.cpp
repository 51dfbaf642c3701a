#include "server/OrderReply.h"

#include "common/platform/CodePage.h"
#include "server/ReplyText.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The desktop reads at most this many pieces of a move list.
constexpr int kMaxMoves = 50;

QList<OrderMove> MergedMoves(const QList<OrderChange>& changes, qint64 nPxTime, qint64& nNewest) {
    QList<const OrderChange*> newer;
    for (const OrderChange& change : changes) {
        if (change.nTime > nPxTime)
            newer << &change;
    }
    // Stable, so of two changes with the same time the one listed first wins.
    std::stable_sort(newer.begin(), newer.end(), [](const OrderChange* a, const OrderChange* b) {
        return a->nTime > b->nTime;
    });
    QList<OrderMove> moves;
    QSet<int> games;
    QSet<int> positions;
    for (const OrderChange* pChange : newer) {
        // Raised even when all moves of the change lose, so the client's stamp still passes it.
        nNewest = std::max(nNewest, pChange->nTime);
        for (const OrderMove& move : pChange->moves) {
            // If the newest change puts game 7 at position 2, older moves of game 7 to 5 and of
            // game 9 to 2 are both dropped.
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

QString ReplyText(const QStringList& pieces, qint64 nStamp) {
    return JoinFields({u"^9"_s, QString::number(pieces.size()), u"0"_s, u"1"_s, pieces.join(u'|'),
                       QString::number(nStamp)});
}

} // namespace

OrderReply BuildOrderReply(const QList<OrderChange>& changes, qint64 nPxTime,
                           const QString& strCodePage, qsizetype nLimit) {
    qint64 nNewest = 0;
    const QList<OrderMove> moves = MergedMoves(changes, nPxTime, nNewest);
    OrderReply reply;
    if (nNewest == 0) {
        reply.strText = JoinFields({u"^9"_s, u"0"_s, u"0"_s, u"0"_s});
        return reply;
    }
    QStringList pieces;
    for (const OrderMove& move : moves) {
        const QString strPiece =
            QString::number(move.nGameId) + u',' + QString::number(move.nPosition);
        if (pieces.size() < kMaxMoves &&
            ToCodePage(ReplyText(pieces + QStringList{strPiece}, nNewest), strCodePage).size() <
                nLimit)
            pieces << strPiece;
    }
    reply.nMoves = int(pieces.size());
    reply.nDropped = int(moves.size() - pieces.size());
    reply.strText = ReplyText(pieces, nNewest);
    return reply;
}
