/*
 * Converts order replies between their DC1-separated text and OrderReplyValues. The writer appends
 * fields by position while the reader takes them by index, so the order of appending must match
 * the ORDER_FIELD_ constants.
 */
#include "common/net/OrderReplyLayout.h"

#include "common/net/ReplyFields.h"
#include "common/net/ReplyNumbers.h"

using namespace Qt::StringLiterals;

namespace {

OrderReplyMove ReadMove(QStringView strPiece) {
    const qsizetype nComma = strPiece.indexOf(ORDER_POSITION_SEPARATOR);
    // "12,3" has its comma at 2 and gives game 12 at position 3, while "12" gives game 12 at
    // position 0.
    if (nComma < 0)
        return {ReadAtoi(strPiece), 0};
    return {ReadAtoi(strPiece.first(nComma)), ReadAtoi(strPiece.sliced(nComma + 1))};
}

} // namespace

QString WriteOrderReply(const OrderReplyValues& values) {
    // Without a new order the moves and the stamp are dropped, even if values holds some.
    if (!values.bNewOrder)
        return JoinReplyFields(ReplyLeadingFields(ReportType::Order) << u"0"_s);
    QStringList pieces;
    for (const OrderReplyMove& move : values.moves)
        pieces << QString::number(move.nGameId) + ORDER_POSITION_SEPARATOR +
                      QString::number(move.nPosition);
    return JoinReplyFields(ReplyLeadingFields(ReportType::Order, values.moves.size())
                           << REPLY_FLAG_ON.toString() << pieces.join(ORDER_MOVE_SEPARATOR)
                           << values.strPxTime);
}

OrderReplyValues ReadOrderReply(const QString& strReply) {
    const QStringList fields = SplitFields(strReply, DC1);
    OrderReplyValues values;
    values.bNewOrder = ReplyFlagOn(fields, ORDER_FIELD_NEW_ORDER);
    if (!values.bNewOrder)
        return values;
    values.strPxTime = fields.value(ORDER_FIELD_PXTIME);
    const QString strMoves = fields.value(ORDER_FIELD_MOVES);
    // Splitting an empty text would give one empty piece, which would read as a move of game 0.
    if (strMoves.isEmpty())
        return values;
    for (const QStringView strPiece : QStringView(strMoves).split(ORDER_MOVE_SEPARATOR))
        values.moves << ReadMove(strPiece);
    return values;
}
