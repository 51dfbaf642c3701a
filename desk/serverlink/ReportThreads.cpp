/*
 * Sends each report on a thread of its own, tracked by a worker that holds the connection, the
 * thread and a finished flag. Start first joins workers that have finished, then lists and
 * launches a new one. The mutex guards the list only; joins happen on workers already taken out of
 * it, so a slow thread does not block the list.
 */
#include "desk/serverlink/ReportThreads.h"

#include <atomic>
#include <thread>

// Shared between the list and its own thread, so the connection lives as long as either uses it.
struct CReportThreads::CWorker {
    CWorker(const ReportServerSettings& settings, const ReportIdentitySource& identity)
        : connection(settings, identity) {}

    ReportConnection connection;
    std::thread thread;
    // Set as the thread's last step; JoinFinished polls it to pick threads whose join will not
    // wait for the server.
    std::atomic<bool> bFinished{false};
};

CReportThreads::CReportThreads(ReportServerSettings settings, ReportIdentitySource identity,
                               ReportClock clock)
    : m_settings(std::move(settings)), m_identity(std::move(identity)), m_clock(std::move(clock)) {}

CReportThreads::~CReportThreads() {
    std::list<std::shared_ptr<CWorker>> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    // All connections are shut down before the first join, so the exchanges end side by side
    // instead of one after another.
    for (const auto& pWorker : workers)
        pWorker->connection.Shutdown();
    for (const auto& pWorker : workers)
        pWorker->thread.join();
}

void CReportThreads::ToolRunReportThread(const CToolRunReport& report) {
    Start([report](ReportConnection& connection, const QDateTime& now) {
        SendToolRunReport(connection, report, now);
    });
}

void CReportThreads::StartFeedbackReport(const CFeedbackSubject& subject, const QString& strText) {
    if (strText.isEmpty())
        return;
    Start([subject, strText](ReportConnection& connection, const QDateTime& now) {
        SendFeedbackReport(connection, subject, strText, now);
    });
}

// Unlike destruction, this shuts nothing down: each exchange runs to its own end. A report started
// after the swap is not waited for.
void CReportThreads::WaitForAll() {
    std::list<std::shared_ptr<CWorker>> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (const auto& pWorker : workers)
        pWorker->thread.join();
}

void CReportThreads::Start(std::function<void(ReportConnection&, const QDateTime&)> fnSend) {
    JoinFinished();
    auto pWorker = std::make_shared<CWorker>(m_settings, m_identity);
    const QDateTime now = m_clock();
    // Held until the thread handle is stored, so nobody can take a listed worker whose thread
    // member is still empty, however quickly the report ends.
    std::lock_guard lock(m_mutex);
    // The worker is listed before its thread runs, so that destruction always finds it.
    m_workers.push_back(pWorker);
    pWorker->thread = std::thread([pWorker, fnSend = std::move(fnSend), now] {
        fnSend(pWorker->connection, now);
        pWorker->bFinished = true;
    });
}

void CReportThreads::JoinFinished() {
    std::list<std::shared_ptr<CWorker>> finished;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if ((*it)->bFinished.load()) {
                finished.push_back(std::move(*it));
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& pWorker : finished)
        pWorker->thread.join();
}
