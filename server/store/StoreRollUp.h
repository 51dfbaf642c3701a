#pragma once

#include "server/store/StoreDatabase.h"

// Sums up the first day before yesterday that is not summed up yet (active desktops, starts, new
// desktops, tool runs, each desktop's first day and latest version) and prunes the oldest day of
// rows older than the retention that is summed up, in one short transaction, so that reports
// wait little behind it. True while there is more to do. Servers sharing a database take turns.
// Throws SqlError.
bool RollUpAndPrune(StoreDatabase& store, qint64 nToday, int nRetentionDays);
