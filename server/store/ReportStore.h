#pragma once

#include "server/store/ReportRow.h"
#include "server/store/ReportSink.h"
#include "server/store/ReportSpool.h"
#include "server/store/StoreDatabase.h"
#include "server/store/StoreLocation.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct StoreSettings {
    StoreLocation location;
    QString strSpoolPath;
    int nRetentionDays = 400;
    int nMaintenanceSeconds = 600; // how often days are summed up and old rows pruned
    // A write that takes longer fails, and its reports go to the spool: a slow store never holds
    // a reply beyond the desktops' patience.
    int nWriteTimeoutMs = 3000;
    std::function<qint64()> clock; // milliseconds since 1970; empty: the system's clock
    // What an operator should hear of: the store lost or back, spooled rows written.
    std::function<void(const QString&)> problem;
};

// The report side's records in the store. One writer thread commits what has queued up meanwhile
// in one transaction and then runs the callers' done; while the store cannot be reached, rows go
// to the synced spool instead and are written to the store, in order, once it is back.
class ReportStore final : public ReportSink {
public:
    // Opens the store and brings its schema up to date; nothing when that fails.
    static std::unique_ptr<ReportStore> Open(StoreSettings settings, QString& strError);
    // Writes what is queued, then stops.
    ~ReportStore() override;
    ReportStore(const ReportStore&) = delete;
    ReportStore& operator=(const ReportStore&) = delete;

    void Record(QJsonObject entry, std::function<void()> done) override;
    // Sums up and prunes now, on the writer thread, until done or reports wait, and waits for it.
    void RollUpNow();

private:
    struct Pending {
        ReportRow row;
        std::function<void()> done;
    };

    ReportStore(StoreSettings settings, ReportSpool spool);
    void Run(std::promise<QString>& opened);
    void Write(std::deque<Pending>& batch);
    bool Connect(QString& strError);
    bool DrainSpool();
    void Maintain();
    qint64 Now() const;
    static qint64 Ticks(); // for the writer's own timers, whatever the clock says
    void Tell(const QString& strProblem) const;

    const StoreSettings m_settings;
    const qint64 m_nOrigin;
    ReportSpool m_spool;
    std::optional<StoreDatabase> m_store; // only the writer thread touches it
    qint64 m_nNextMaintenanceMs = 0;
    qint64 m_nNextConnectMs = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Pending> m_queue;
    qint64 m_nSeq = 0;
    std::atomic<bool> m_bStop = false;
    bool m_bRollUpAsked = false;
    int m_nRollUpsDone = 0;
    std::condition_variable m_rolledUp;
    std::thread m_thread;
};
