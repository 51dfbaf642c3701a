#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QString>

struct OrderReply {
    QString strText;
    int nMoves = 0;
    int nDropped = 0; // moves that did not fit the desktop's limits
};

// The reply to an order request: the order changes newer than nPxTime merged into one move list,
// where a later change wins a game or a position over an earlier one, and the newest change's
// time as the new stamp. Field 3 is "0" when no change is newer.
OrderReply BuildOrderReply(const QList<OrderChange>& changes, qint64 nPxTime,
                           const QString& strCodePage, qsizetype nLimit);
