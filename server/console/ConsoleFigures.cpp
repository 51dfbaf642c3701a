#include "server/console/ConsoleFigures.h"

#include "server/store/ReportRow.h"

#include <QDateTime>
#include <QMap>

ConsoleFigures::ConsoleFigures(ConsoleStore& store, Clock clock)
    : m_store(store), m_clock(std::move(clock)) {}

qint64 ConsoleFigures::Now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

qint64 ConsoleFigures::Today() const {
    return Now() / kDayMs;
}

ActiveDesktops ConsoleFigures::Active() {
    ReportFigures figures(m_store.Db());
    ActiveDesktops active;
    const QList<DayFigures> today = figures.Days(Today(), Today());
    active.nToday = today.isEmpty() ? 0 : today.front().nActive;
    for (const VersionFigures& version : figures.Versions(Today())) {
        active.nDays7 += version.nLast7Days;
        active.nDays30 += version.nLast30Days;
    }
    return active;
}

QList<DayFigures> ConsoleFigures::Days(int nDays) {
    return ReportFigures(m_store.Db()).Days(Today() - nDays + 1, Today());
}

QList<VersionFigures> ConsoleFigures::Versions() {
    return ReportFigures(m_store.Db()).Versions(Today());
}

QList<ClientOffer> ConsoleFigures::Offers() {
    return ReportFigures(m_store.Db()).Offers(Now());
}

QList<ToolFigures> ConsoleFigures::TopTools(int nDays, int nLimit) {
    QList<ToolFigures> tools =
        ToolTotals(ReportFigures(m_store.Db()).ToolDays(Today() - nDays + 1, Today()));
    return tools.mid(0, nLimit);
}

QList<DayRuns> ConsoleFigures::ToolRunsPerDay(int nDays) {
    QMap<qint64, qint64> runs;
    for (qint64 nDay = Today() - nDays + 1; nDay <= Today(); ++nDay)
        runs[nDay] = 0;
    for (const ToolDayFigures& day :
         ReportFigures(m_store.Db()).ToolDays(Today() - nDays + 1, Today()))
        runs[day.nDay] += day.nRuns;
    QList<DayRuns> list;
    for (auto it = runs.cbegin(); it != runs.cend(); ++it)
        list.append({it.key(), it.value()});
    return list;
}

QList<FeedbackItem> ConsoleFigures::Feedback(const FeedbackFilter& filter) {
    return SearchFeedback(m_store.Db(), filter);
}
