#pragma once

#include "server/store/ReportRow.h"
#include "server/store/StoreDatabase.h"

#include <QList>

// Writes rows in one transaction, each once (a row already stored is skipped), and keeps the
// offers of clients up to date. A row of a day that is already summed up sends that day and the
// later ones back to be summed again, unless it is older than the retention. On PostgreSQL each
// statement gives up after nTimeoutMs (SQLite's limit is the connection's). Throws SqlError.
void WriteRows(StoreDatabase& store, const QList<ReportRow>& rows, qint64 nToday,
               int nRetentionDays, int nTimeoutMs = 10000);
