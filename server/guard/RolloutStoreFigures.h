#pragma once

#include "server/guard/RolloutVerdict.h"
#include "server/store/StoreDatabase.h"

#include <QString>

// The figures of the client (version, sertime) from the store's offers since nSinceMs and the
// desktops' later version requests, as they stand at nNowMs (milliseconds since 1970). Throws
// SqlError.
RolloutFigures ReadRolloutFigures(StoreDatabase& store, const QString& strVersion, qint64 nSerTime,
                                  qint64 nSinceMs, qint64 nNowMs);
