#include "server/store/ReportStore.h"

#include "server/store/ReportWrite.h"
#include "server/store/StoreRollUp.h"
#include "server/store/StoreSchema.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <future>

using namespace Qt::StringLiterals;

namespace {

constexpr std::size_t kMaxBatch = 4000;
constexpr qint64 kReconnectMs = 1000;

} // namespace

std::unique_ptr<ReportStore> ReportStore::Open(StoreSettings settings, QString& strError) {
    std::optional<ReportSpool> spool = ReportSpool::Open(settings.strSpoolPath, strError);
    if (!spool)
        return nullptr;
    std::unique_ptr<ReportStore> pStore(new ReportStore(std::move(settings), std::move(*spool)));
    std::promise<QString> opened;
    std::future<QString> result = opened.get_future();
    pStore->m_thread = std::thread([&store = *pStore, &opened] { store.Run(opened); });
    strError = result.get();
    if (!strError.isEmpty()) {
        pStore->m_thread.join();
        return nullptr;
    }
    return pStore;
}

ReportStore::ReportStore(StoreSettings settings, ReportSpool spool)
    : m_settings(std::move(settings)),
      m_nOrigin(qint64(QRandomGenerator::system()->generate64() >> 1)), m_spool(std::move(spool)) {}

ReportStore::~ReportStore() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ReportStore::Record(QJsonObject entry, std::function<void()> done) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(
            {ReportRow{m_nOrigin, ++m_nSeq, Now(), std::move(entry)}, std::move(done)});
    }
    m_wake.notify_one();
}

void ReportStore::RollUpNow() {
    std::unique_lock lock(m_mutex);
    const int nTarget = m_nRollUpsDone + 1;
    m_bRollUpAsked = true;
    m_wake.notify_one();
    m_rolledUp.wait(lock, [&] { return m_nRollUpsDone >= nTarget || m_bStop; });
}

void ReportStore::Run(std::promise<QString>& opened) {
    QString strError;
    if (!Connect(strError)) {
        opened.set_value(strError);
        return;
    }
    // What a previous run left in the spool comes before anything new.
    DrainSpool();
    opened.set_value(QString());
    while (true) {
        std::deque<Pending> batch;
        bool bRollUp = false;
        {
            std::unique_lock lock(m_mutex);
            const qint64 nWaitMs = std::max<qint64>(
                1, (m_spool.IsEmpty() ? m_nNextMaintenanceMs : m_nNextConnectMs) - Ticks());
            m_wake.wait_for(lock, std::chrono::milliseconds(nWaitMs),
                            [&] { return !m_queue.empty() || m_bStop || m_bRollUpAsked; });
            while (!m_queue.empty() && batch.size() < kMaxBatch) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            if (batch.empty() && m_bStop)
                break;
            bRollUp = std::exchange(m_bRollUpAsked, false);
        }
        if (!m_spool.IsEmpty() && Ticks() >= m_nNextConnectMs)
            DrainSpool();
        if (!batch.empty())
            Write(batch);
        if (bRollUp || Ticks() >= m_nNextMaintenanceMs)
            Maintain();
        if (bRollUp) {
            std::lock_guard lock(m_mutex);
            ++m_nRollUpsDone;
            m_rolledUp.notify_all();
        }
    }
    std::lock_guard lock(m_mutex);
    m_rolledUp.notify_all();
}

void ReportStore::Write(std::deque<Pending>& batch) {
    QList<ReportRow> rows;
    rows.reserve(qsizetype(batch.size()));
    for (const Pending& pending : batch)
        rows.append(pending.row);
    while (true) {
        if (m_spool.IsEmpty() && m_store) {
            try {
                WriteRows(*m_store, rows, Now() / kDayMs, m_settings.nRetentionDays,
                          m_settings.nWriteTimeoutMs);
                break;
            } catch (const SqlError& error) {
                Tell(u"the store cannot be written, reports go to the spool "_s + m_spool.Path() +
                     u": "_s + error.Text());
                m_store.reset();
                m_nNextConnectMs = Ticks() + kReconnectMs;
            }
        }
        if (m_spool.Append(rows))
            break;
        // Neither the store nor the spool took them: nothing is acknowledged, try again.
        Tell(u"neither the store nor the spool "_s + m_spool.Path() + u" can be written"_s);
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(kReconnectMs),
                            [&] { return m_bStop.load(); }))
            return;
        lock.unlock();
        QString strIgnored;
        if (!m_store)
            Connect(strIgnored);
    }
    for (Pending& pending : batch) {
        if (pending.done)
            pending.done();
    }
}

bool ReportStore::Connect(QString& strError) {
    m_store.reset();
    m_nNextConnectMs = Ticks() + kReconnectMs;
    std::optional<StoreDatabase> store =
        StoreDatabase::Open(m_settings.location, strError, m_settings.nWriteTimeoutMs);
    if (!store)
        return false;
    try {
        MigrateSchema(*store);
    } catch (const SqlError& error) {
        strError = error.Text();
        return false;
    }
    m_store.emplace(std::move(*store));
    return true;
}

bool ReportStore::DrainSpool() {
    if (m_spool.IsEmpty())
        return true;
    QString strError;
    if (!m_store && !Connect(strError))
        return false;
    const QList<ReportRow> rows = m_spool.ReadAll();
    try {
        for (qsizetype nFirst = 0; nFirst < rows.size(); nFirst += qsizetype(kMaxBatch))
            WriteRows(*m_store, rows.mid(nFirst, qsizetype(kMaxBatch)), Now() / kDayMs,
                      m_settings.nRetentionDays, m_settings.nWriteTimeoutMs);
    } catch (const SqlError& error) {
        Tell(u"the spool cannot be written to the store yet: "_s + error.Text());
        m_store.reset();
        m_nNextConnectMs = Ticks() + kReconnectMs;
        return false;
    }
    // Rows written twice, when this is cut short, are stored once all the same.
    if (!m_spool.Clear())
        return false;
    Tell(u"the store is back: %1 spooled reports written"_s.arg(rows.size()));
    return true;
}

void ReportStore::Maintain() {
    m_nNextMaintenanceMs = Ticks() + qint64(m_settings.nMaintenanceSeconds) * 1000;
    if (!m_store || !m_spool.IsEmpty())
        return;
    try {
        // A day at a time; reports that came meanwhile go first, then it goes on.
        while (RollUpAndPrune(*m_store, Now() / kDayMs, m_settings.nRetentionDays)) {
            std::lock_guard lock(m_mutex);
            if (!m_queue.empty() || m_bStop) {
                m_nNextMaintenanceMs = Ticks();
                break;
            }
        }
    } catch (const SqlError& error) {
        Tell(u"summing up the store failed: "_s + error.Text());
    }
}

qint64 ReportStore::Ticks() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 ReportStore::Now() const {
    return m_settings.clock ? m_settings.clock() : QDateTime::currentMSecsSinceEpoch();
}

void ReportStore::Tell(const QString& strProblem) const {
    if (m_settings.problem)
        m_settings.problem(strProblem);
}
