#include "server/console/ConsoleFigures.h"

#include "server/store/ReportRow.h"

#include <QDateTime>
#include <QMap>

using namespace Qt::StringLiterals;

ConsoleFigures::ConsoleFigures(ConsoleStore& store, Clock clock)
    : m_store(store), m_clock(std::move(clock)) {}

qint64 ConsoleFigures::Now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

template <typename Figures, typename Read>
Figures ConsoleFigures::Kept(const QString& strKey, Read read) {
    constexpr qint64 kKeptMs = 5000;
    const qint64 nNow = Now();
    const auto it = m_kept.constFind(strKey);
    if (it != m_kept.cend() && nNow - it->nAtMs < kKeptMs && nNow >= it->nAtMs)
        return std::any_cast<Figures>(it->figures);
    Figures figures = read();
    m_kept.insert(strKey, {nNow, figures});
    return figures;
}

qint64 ConsoleFigures::Today() const {
    return Now() / kDayMs;
}

ActiveDesktops ConsoleFigures::Active() {
    const QList<DayFigures> today = Days(1);
    ActiveDesktops active;
    active.nToday = today.isEmpty() ? 0 : today.back().nActive;
    for (const VersionFigures& version : Versions()) {
        active.nDays7 += version.nLast7Days;
        active.nDays30 += version.nLast30Days;
    }
    return active;
}

QList<DayFigures> ConsoleFigures::Days(int nDays) {
    return Kept<QList<DayFigures>>(u"days %1"_s.arg(nDays), [&] {
        return ReportFigures(m_store.Db()).Days(Today() - nDays + 1, Today());
    });
}

QList<VersionFigures> ConsoleFigures::Versions() {
    return Kept<QList<VersionFigures>>(
        u"versions"_s, [&] { return ReportFigures(m_store.Db()).Versions(Today()); });
}

QList<ClientOffer> ConsoleFigures::Offers() {
    return Kept<QList<ClientOffer>>(u"offers"_s,
                                    [&] { return ReportFigures(m_store.Db()).Offers(Now()); });
}

QList<ToolDayFigures> ConsoleFigures::ToolDays(int nDays) {
    return Kept<QList<ToolDayFigures>>(u"tool days %1"_s.arg(nDays), [&] {
        return ReportFigures(m_store.Db()).ToolDays(Today() - nDays + 1, Today());
    });
}

QList<ToolFigures> ConsoleFigures::TopTools(int nDays, int nLimit) {
    return ToolTotals(ToolDays(nDays)).mid(0, nLimit);
}

QList<DayRuns> ConsoleFigures::ToolRunsPerDay(int nDays) {
    QMap<qint64, qint64> runs;
    for (qint64 nDay = Today() - nDays + 1; nDay <= Today(); ++nDay)
        runs[nDay] = 0;
    for (const ToolDayFigures& day : ToolDays(nDays))
        runs[day.nDay] += day.nRuns;
    QList<DayRuns> list;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        list.append({it.key(), it.value()});
    return list;
}

QList<FeedbackItem> ConsoleFigures::Feedback(const FeedbackFilter& filter) {
    return SearchFeedback(m_store.Db(), filter);
}
