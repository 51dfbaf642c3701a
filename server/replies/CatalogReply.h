#pragma once

#include "server/catalog/CatalogRecords.h"

#include <QString>

struct CatalogReply {
    QString strText;
    int nRecords = 0;
    qint64 nStamp = 0; // the newest time sent, or the client's own stamp when nothing was
    int nLeft = 0;     // newer records that did not fit and come with a later request
};

// The reply to a catalog request: the records newer than nLastTime, oldest first, as many as fit
// in nLimit bytes on the wire, cut only between two times so that a client raising its stamp to
// the newest time it got skips nothing. Deletions come first, then games, then tools; a tool of a
// new game that the reply does not reach brings an early copy of its game stamped with the reply's
// newest time, so the game comes again in full later.
CatalogReply BuildCatalogReply(const CatalogSnapshot& snapshot, qint64 nLastTime,
                               const QString& strBase, const QString& strCodePage,
                               qsizetype nLimit);
