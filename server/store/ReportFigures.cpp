#include "server/store/ReportFigures.h"

#include "server/store/ReportRow.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

qint64 ReportFigures::RolledUntil() {
    return m_store.Value(u"SELECT rolled_until FROM rollup_state"_s).toLongLong();
}

QList<DayFigures> ReportFigures::Days(qint64 nFirstDay, qint64 nLastDay) {
    const qint64 nRolled = RolledUntil();
    QMap<qint64, DayFigures> days;
    for (qint64 nDay = nFirstDay; nDay <= nLastDay; ++nDay)
        days[nDay].nDay = nDay;
    QSqlQuery rolled = m_store.Run(u"SELECT day, active, starts, new_desktops FROM day_totals"
                                   " WHERE day >= ? AND day <= ? AND day < ?"_s,
                                   {nFirstDay, nLastDay, nRolled});
    while (rolled.next())
        days[rolled.value(0).toLongLong()] = {
            rolled.value(0).toLongLong(), rolled.value(1).toLongLong(),
            rolled.value(2).toLongLong(), rolled.value(3).toLongLong()};
    QSqlQuery live =
        m_store.Run(u"SELECT day, COUNT(DISTINCT mac),"
                    " SUM(CASE WHEN request = 'startup' THEN 1 ELSE 0 END) FROM reports"
                    " WHERE day >= ? AND day <= ? GROUP BY day"_s,
                    {std::max(nFirstDay, nRolled), nLastDay});
    while (live.next()) {
        DayFigures& day = days[live.value(0).toLongLong()];
        day.nActive = live.value(1).toLongLong();
        day.nStarts = live.value(2).toLongLong();
    }
    // A desktop is new on a day not summed up when no summed-up day has seen it.
    QSqlQuery fresh = m_store.Run(
        u"SELECT d, COUNT(*) FROM (SELECT mac, MIN(day) AS d FROM reports WHERE day >= ?"
        " GROUP BY mac) x WHERE NOT EXISTS (SELECT 1 FROM desktops k WHERE k.mac = x.mac"
        " AND k.first_day < ?) GROUP BY d"_s,
        {nRolled, nRolled});
    while (fresh.next()) {
        const qint64 nDay = fresh.value(0).toLongLong();
        if (nDay >= nFirstDay && nDay <= nLastDay)
            days[nDay].nNew = fresh.value(1).toLongLong();
    }
    return days.values();
}

QList<VersionFigures> ReportFigures::Versions(qint64 nToday) {
    const qint64 nRolled = RolledUntil();
    struct Latest {
        QString strVersion;
        qint64 nDay = 0;
    };
    QHash<QString, Latest> latest;
    QSqlQuery live = m_store.Run(
        u"SELECT mac, version, day FROM (SELECT mac, version, day, ROW_NUMBER() OVER"
        " (PARTITION BY mac ORDER BY at DESC, id DESC) AS n FROM reports"
        " WHERE request = 'version' AND version IS NOT NULL AND day >= ?) v WHERE n = 1"_s,
        {nRolled});
    while (live.next())
        latest.insert(live.value(0).toString(),
                      {live.value(1).toString(), live.value(2).toLongLong()});
    QSqlQuery rolled = m_store.Run(u"SELECT mac, last_version, last_version_day FROM desktops"
                                   " WHERE last_version_day >= ? AND last_version IS NOT NULL"_s,
                                   {nToday - 29});
    while (rolled.next()) {
        const QString strMac = rolled.value(0).toString();
        if (!latest.contains(strMac))
            latest.insert(strMac, {rolled.value(1).toString(), rolled.value(2).toLongLong()});
    }
    QMap<QString, VersionFigures> versions;
    for (const Latest& desktop : std::as_const(latest)) {
        if (desktop.nDay < nToday - 29 || desktop.nDay > nToday)
            continue;
        VersionFigures& figures = versions[desktop.strVersion];
        figures.strVersion = desktop.strVersion;
        ++figures.nLast30Days;
        if (desktop.nDay >= nToday - 6)
            ++figures.nLast7Days;
    }
    QList<VersionFigures> list = versions.values();
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.nLast30Days > b.nLast30Days; });
    return list;
}

QList<ClientOffer> ReportFigures::Offers(qint64 nNowMs) {
    QSqlQuery query = m_store.Run(
        u"SELECT version, sertime, MIN(offered_at), COUNT(*),"
        " SUM(CASE WHEN adopted_at IS NOT NULL THEN 1 ELSE 0 END),"
        " SUM(CASE WHEN offered_at <= ? AND (adopted_at IS NULL OR adopted_at > offered_at + ?)"
        " THEN 1 ELSE 0 END) FROM offers GROUP BY version, sertime ORDER BY MIN(offered_at)"_s,
        {nNowMs - kDayMs, kDayMs});
    QList<ClientOffer> offers;
    while (query.next())
        offers.append({query.value(0).toString(), query.value(1).toString(),
                       query.value(2).toLongLong(), query.value(3).toLongLong(),
                       query.value(4).toLongLong(), query.value(5).toLongLong()});
    return offers;
}

QList<ToolDayFigures> ReportFigures::ToolDays(qint64 nFirstDay, qint64 nLastDay) {
    const qint64 nRolled = RolledUntil();
    QList<ToolDayFigures> list;
    QSqlQuery query =
        m_store.Run(u"SELECT day, tool, runs FROM day_tools WHERE day >= ? AND day <= ? AND day < ?"
                    " UNION ALL SELECT day, tool, COUNT(*) FROM reports WHERE request = 'toolrun'"
                    " AND tool IS NOT NULL AND day >= ? AND day <= ? GROUP BY day, tool"_s,
                    {nFirstDay, nLastDay, nRolled, std::max(nFirstDay, nRolled), nLastDay});
    while (query.next())
        list.append({query.value(0).toLongLong(), query.value(1).toLongLong(),
                     query.value(2).toLongLong()});
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return std::tie(a.nDay, a.nTool) < std::tie(b.nDay, b.nTool);
    });
    return list;
}

QList<FeedbackItem> ReportFigures::Feedback(qint64 nSinceMs, int nLimit) {
    QSqlQuery query = m_store.Run(u"SELECT at, mac, fields FROM reports WHERE request = 'feedback'"
                                  " AND at >= ? ORDER BY at DESC, id DESC LIMIT ?"_s,
                                  {nSinceMs, nLimit});
    QList<FeedbackItem> list;
    while (query.next()) {
        const QJsonObject fields =
            QJsonDocument::fromJson(query.value(2).toString().toUtf8()).object();
        list.append({query.value(0).toLongLong(), query.value(1).toString(),
                     fields.value(u"game"_s).toString(), fields.value(u"entry"_s).toString(),
                     fields.value(u"text"_s).toString()});
    }
    return list;
}

StoreFigures ReportFigures::All(qint64 nNowMs, int nDays, int nFeedbackLimit) {
    StoreFigures figures;
    figures.nLastDay = nNowMs / kDayMs;
    figures.nFirstDay = figures.nLastDay - std::max(nDays, 1) + 1;
    figures.days = Days(figures.nFirstDay, figures.nLastDay);
    figures.versions = Versions(figures.nLastDay);
    figures.offers = Offers(nNowMs);
    figures.toolDays = ToolDays(figures.nFirstDay, figures.nLastDay);
    figures.tools = ToolTotals(figures.toolDays);
    figures.feedback = Feedback(figures.nFirstDay * kDayMs, nFeedbackLimit);
    return figures;
}

QList<ToolFigures> ToolTotals(const QList<ToolDayFigures>& toolDays) {
    QMap<qint64, qint64> runs;
    for (const ToolDayFigures& day : toolDays)
        runs[day.nTool] += day.nRuns;
    QList<ToolFigures> list;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        list.append({it.key(), it.value()});
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.nRuns > b.nRuns; });
    return list;
}
