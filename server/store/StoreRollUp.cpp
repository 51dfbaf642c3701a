#include "server/store/StoreRollUp.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void RollUp(StoreDatabase& store, qint64 nFrom, qint64 nTo) {
    const QVariantList range{nFrom, nTo};
    store.Run(u"DELETE FROM day_totals WHERE day >= ?"_s, {nFrom});
    store.Run(u"DELETE FROM day_tools WHERE day >= ?"_s, {nFrom});
    store.Run(u"INSERT INTO desktops (mac, first_day)"
              " SELECT mac, MIN(day) FROM reports WHERE day >= ? AND day < ? GROUP BY mac"
              " ON CONFLICT (mac) DO UPDATE SET first_day = excluded.first_day"
              " WHERE excluded.first_day < desktops.first_day"_s,
              range);
    store.Run(u"WITH v AS (SELECT mac, version, at, day, ROW_NUMBER() OVER"
              " (PARTITION BY mac ORDER BY at DESC, id DESC) AS n FROM reports"
              " WHERE request = 'version' AND version IS NOT NULL AND day >= ? AND day < ?)"
              " INSERT INTO desktops (mac, first_day, last_version, last_version_at,"
              " last_version_day) SELECT mac, day, version, at, day FROM v WHERE n = 1"
              " ON CONFLICT (mac) DO UPDATE SET last_version = excluded.last_version,"
              " last_version_at = excluded.last_version_at,"
              " last_version_day = excluded.last_version_day"
              " WHERE desktops.last_version_at IS NULL"
              " OR excluded.last_version_at > desktops.last_version_at"_s,
              range);
    store.Run(u"INSERT INTO day_totals (day, active, starts, new_desktops)"
              " SELECT day, COUNT(DISTINCT mac),"
              " SUM(CASE WHEN request = 'startup' THEN 1 ELSE 0 END), 0"
              " FROM reports WHERE day >= ? AND day < ? GROUP BY day"_s,
              range);
    store.Run(u"UPDATE day_totals SET new_desktops = (SELECT COUNT(*) FROM desktops"
              " WHERE desktops.first_day = day_totals.day) WHERE day >= ?"_s,
              {nFrom});
    store.Run(u"INSERT INTO day_tools (day, tool, runs) SELECT day, tool, COUNT(*) FROM reports"
              " WHERE request = 'toolrun' AND tool IS NOT NULL AND day >= ? AND day < ?"
              " GROUP BY day, tool"_s,
              range);
}

} // namespace

bool RollUpAndPrune(StoreDatabase& store, qint64 nToday, int nRetentionDays) {
    bool bMore = false;
    store.InTransaction([&] {
        // Taking the row first makes a second server wait here and then find the work done.
        store.Run(u"UPDATE rollup_state SET rolled_until = rolled_until"_s);
        qint64 nFrom = store.Value(u"SELECT rolled_until FROM rollup_state"_s).toLongLong();
        const qint64 nTo = nToday - 1;
        const QVariant firstDay = store.Value(u"SELECT MIN(day) FROM reports"_s);
        nFrom = std::max(nFrom, firstDay.isNull() ? nTo : std::min(firstDay.toLongLong(), nTo));
        // Up to the next day with rows: the days between have nothing to sum up.
        const QVariant nextDay =
            store.Value(u"SELECT MIN(day) FROM reports WHERE day > ?"_s, {nFrom});
        const qint64 nRolled = std::max(
            nFrom,
            std::min(nextDay.isNull() ? nTo : std::max(nextDay.toLongLong(), nFrom + 1), nTo));
        if (nFrom < nRolled)
            RollUp(store, nFrom, nRolled);
        store.Run(u"UPDATE rollup_state SET rolled_until = ?"_s, {nRolled});
        const qint64 nPruneBefore = std::min(nRolled, nToday - nRetentionDays);
        if (!firstDay.isNull() && firstDay.toLongLong() < nPruneBefore) {
            store.Run(u"DELETE FROM reports WHERE day = ?"_s, {firstDay});
            bMore = true;
        }
        bMore = bMore || nRolled < nTo;
    });
    return bMore;
}
