#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

struct DayCount {
    QDate day;
    qint64 nCount = 0;
};

struct ActiveDesktops {
    qint64 nToday = 0;
    qint64 nDays7 = 0;
    qint64 nDays30 = 0;
};

// Desktops whose latest version request in the last 7 and 30 days named this client version.
struct VersionInField {
    QString strVersion;
    qint64 nDays7 = 0;
    qint64 nDays30 = 0;
};

// Per published client: desktops it was offered to, those that later asked with it, and those
// that had not after 24 hours.
struct ClientAdoption {
    QString strVersion;
    qint64 nOffered = 0;
    qint64 nAdopted = 0;
    qint64 nNotAdopted = 0;
};

struct ToolRuns {
    QString strTool;
    qint64 nRuns = 0;
};

struct FeedbackItem {
    QDateTime at;
    QString strMac;
    QString strGame;
    QString strEntry;
    QString strText;
};

// Every part narrows the list; empty parts match everything. strText is searched for as it stands.
struct FeedbackFilter {
    QString strGame;
    QString strEntry;
    QDate from;
    QDate to;
    QString strText;
    int nLimit = 200;
};

// What the console's pages show from the report store: days are the server's local days, the
// last one today.
class ConsoleFigures {
public:
    virtual ~ConsoleFigures() = default;
    virtual ActiveDesktops Active() = 0;
    virtual QList<DayCount> StartsPerDay(int nDays) = 0;
    virtual QList<DayCount> NewDesktopsPerDay(int nDays) = 0;
    virtual QList<VersionInField> Versions() = 0;
    virtual QList<ClientAdoption> Adoption() = 0;
    // Most runs first.
    virtual QList<ToolRuns> TopTools(int nDays, int nLimit) = 0;
    virtual QList<DayCount> ToolRunsPerDay(int nDays) = 0;
    // Newest first.
    virtual QList<FeedbackItem> Feedback(const FeedbackFilter& filter) = 0;
};
