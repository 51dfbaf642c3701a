#pragma once

#include "server/store/ReportFigures.h"
#include "server/store/ReportStore.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

// A store for one test, SQLite in a temporary folder or a database of the program's PostgreSQL
// cluster, written through ReportStore on a clock the test sets.
class StoreFixture {
public:
    enum class Backend { Sqlite, Postgres };
    explicit StoreFixture(Backend eBackend);

    // Empty when the store cannot be made (no PostgreSQL); the reason in Problem().
    bool IsReady() const { return m_bReady; }
    const QString& Problem() const { return m_strProblem; }
    StoreSettings Settings() const;
    std::unique_ptr<ReportStore> Open(QString& strError) const;

    // Records each entry at the clock's time and waits until every one is stored.
    static void RecordAll(ReportStore& store, const QList<QJsonObject>& entries);
    void SetNow(qint64 nMs) { m_nNowMs->store(nMs); }
    qint64 Now() const { return m_nNowMs->load(); }

    StoreFigures Figures(int nDays) const;
    qint64 Count(const QString& strSql) const;
    const StoreLocation& Location() const { return m_location; }

private:
    QTemporaryDir m_dir;
    StoreLocation m_location;
    std::shared_ptr<std::atomic<qint64>> m_nNowMs = std::make_shared<std::atomic<qint64>>(0);
    bool m_bReady = true;
    QString m_strProblem;
};

// The request entries of the report side, as ReportService makes them.
QJsonObject Startup(const QString& strMac);
QJsonObject VersionCheck(const QString& strMac, const QString& strVersion,
                         const QString& strOffered = QString(),
                         const QString& strOfferedSerTime = QString());
QJsonObject ToolRun(const QString& strMac, int nTool);
QJsonObject Feedback(const QString& strMac, const QString& strGame, const QString& strText);
