#include "server/guard/RolloutStoreFigures.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kComeBackMs = 30 * 60 * 1000;
constexpr qint64 kAdoptMs = 60 * 60 * 1000;
constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;

} // namespace

RolloutFigures ReadRolloutFigures(StoreDatabase& store, const QString& strVersion, qint64 nSerTime,
                                  qint64 nSinceMs, qint64 nNowMs) {
    const QString strSerTime = QString::number(nSerTime);
    RolloutFigures figures;
    const QVariant first =
        store.Value(u"SELECT MIN(offered_at) FROM offers WHERE version = ? AND sertime = ?"
                    " AND offered_at >= ?"_s,
                    {strVersion, strSerTime, nSinceMs});
    if (first.isNull())
        return figures;
    figures.nOffered = store
                           .Value(u"SELECT COUNT(*) FROM offers WHERE version = ? AND sertime = ?"
                                  " AND offered_at >= ?"_s,
                                  {strVersion, strSerTime, nSinceMs})
                           .toLongLong();
    // Only the days since the first offer are searched for the desktops' later requests.
    figures.nNotAdopted =
        store
            .Value(u"SELECT COUNT(DISTINCT o.mac) FROM offers o JOIN reports r ON r.mac = o.mac"
                   " WHERE o.version = ? AND o.sertime = ? AND o.offered_at >= ?"
                   " AND o.offered_at <= ?"
                   " AND (o.adopted_at IS NULL OR o.adopted_at > o.offered_at + ?)"
                   " AND r.day >= ? AND r.request = 'version' AND r.at > o.offered_at + ?"
                   " AND (r.version IS NULL OR r.version <> o.version)"_s,
                   {strVersion, strSerTime, nSinceMs, nNowMs - kAdoptMs, kAdoptMs,
                    first.toLongLong() / kDayMs, kComeBackMs})
            .toLongLong();
    return figures;
}
