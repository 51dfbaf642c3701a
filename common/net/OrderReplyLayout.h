#pragma once

#include <QList>
#include <QString>

struct OrderReplyMove {
    int nGameId = 0;
    int nPosition = 0;
    bool operator==(const OrderReplyMove&) const = default;
};

// The reply to an order request.
struct OrderReplyValues {
    bool bNewOrder = false; // field 3 is exactly "1"; the rest is read only then
    // Every piece of the move list in order, its numbers read like atoi (a piece without a comma
    // has position 0); an empty list has no piece.
    QList<OrderReplyMove> moves;
    QString strPxTime; // the new stamp as sent
    bool operator==(const OrderReplyValues&) const = default;
};

QString WriteOrderReply(const OrderReplyValues& values);
// Missing fields read as empty.
OrderReplyValues ReadOrderReply(const QString& strReply);
