#pragma once

#include "server/console/ConsoleStore.h"
#include "server/store/FeedbackSearch.h"
#include "server/store/ReportFigures.h"

#include <QHash>

#include <any>
#include <functional>

struct ActiveDesktops {
    qint64 nToday = 0;  // desktops with any request today
    qint64 nDays7 = 0;  // desktops whose version check (each start makes one) fell in 7 days
    qint64 nDays30 = 0; // … in 30 days
};

struct DayRuns {
    qint64 nDay = 0;
    qint64 nRuns = 0;
};

// What the console's pages show, read from the report store by its queries. Days are UTC days,
// the last one today. Figures are kept for a few seconds, so that a page and the API calls of its
// charts read them once. For one thread; every method throws SqlError.
class ConsoleFigures {
public:
    using Clock = std::function<qint64()>; // milliseconds since 1970
    explicit ConsoleFigures(ConsoleStore& store, Clock clock = {});

    qint64 Today() const;
    ActiveDesktops Active();
    QList<DayFigures> Days(int nDays);
    QList<VersionFigures> Versions();
    QList<ClientOffer> Offers();
    // Most runs first, at most nLimit tools.
    QList<ToolFigures> TopTools(int nDays, int nLimit);
    QList<DayRuns> ToolRunsPerDay(int nDays);
    QList<FeedbackItem> Feedback(const FeedbackFilter& filter);

private:
    qint64 Now() const;
    QList<ToolDayFigures> ToolDays(int nDays);
    template <typename Figures, typename Read> Figures Kept(const QString& strKey, Read read);

    struct KeptFigures {
        qint64 nAtMs = 0;
        std::any figures;
    };
    ConsoleStore& m_store;
    const Clock m_clock;
    QHash<QString, KeptFigures> m_kept;
};
