#pragma once

#include "server/store/StoreDatabase.h"

// Sums up every day before yesterday that is not summed up yet (active desktops, starts, new
// desktops, tool runs, each desktop's first day and latest version), then prunes the rows older
// than the retention that are summed up. Servers sharing a database take turns. Throws SqlError.
void RollUpAndPrune(StoreDatabase& store, qint64 nToday, int nRetentionDays);
