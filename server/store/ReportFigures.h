#pragma once

#include "server/store/StoreDatabase.h"

#include <QList>
#include <QString>

// Days are UTC days counted from 1970-01-01; times are milliseconds since then.
struct DayFigures {
    qint64 nDay = 0;
    qint64 nActive = 0; // distinct MACs with any request
    qint64 nStarts = 0; // start-up reports
    qint64 nNew = 0;    // MACs seen for the first time
};

struct VersionFigures {
    QString strVersion;
    qint64 nLast7Days = 0; // desktops whose latest version request in the last 7 days named it
    qint64 nLast30Days = 0;
};

struct ClientOffer {
    QString strVersion;
    QString strSerTime;
    qint64 nFirstOfferedAt = 0;
    qint64 nOffered = 0;            // desktops told about this client
    qint64 nAdopted = 0;            // of those, desktops that asked again with its version
    qint64 nNotAdoptedAfter24h = 0; // offered 24 h ago or more and not adopted within 24 h
};

struct ToolDayFigures {
    qint64 nDay = 0;
    qint64 nTool = 0;
    qint64 nRuns = 0;
};

struct ToolFigures {
    qint64 nTool = 0;
    qint64 nRuns = 0;
};

struct FeedbackItem {
    qint64 nAt = 0;
    QString strMac, strGame, strEntry, strText;
};

struct StoreFigures {
    qint64 nFirstDay = 0, nLastDay = 0;
    QList<DayFigures> days; // every day of the range, oldest first
    QList<VersionFigures> versions;
    QList<ClientOffer> offers;
    QList<ToolFigures> tools; // over the range, most runs first
    QList<ToolDayFigures> toolDays;
    QList<FeedbackItem> feedback; // newest first
};

// The operator's figures, read from the store: the summed-up days and, for the days not summed up
// yet, the rows themselves. Every method throws SqlError.
class ReportFigures {
public:
    explicit ReportFigures(StoreDatabase& store) : m_store(store) {}

    QList<DayFigures> Days(qint64 nFirstDay, qint64 nLastDay);
    // Each desktop's latest version, over the 7 and the 30 days up to nToday.
    QList<VersionFigures> Versions(qint64 nToday);
    // Per client ever offered, oldest offer first.
    QList<ClientOffer> Offers(qint64 nNowMs);
    QList<ToolDayFigures> ToolDays(qint64 nFirstDay, qint64 nLastDay);
    QList<FeedbackItem> Feedback(qint64 nSinceMs, int nLimit);

    // All of the above for the nDays up to the day of nNowMs.
    StoreFigures All(qint64 nNowMs, int nDays, int nFeedbackLimit = 100);

private:
    qint64 RolledUntil();

    StoreDatabase& m_store;
};

// Tool runs per tool, most first, from runs per day.
QList<ToolFigures> ToolTotals(const QList<ToolDayFigures>& toolDays);
