#pragma once

#include "common/net/ReportConnection.h"
#include "desk/serverlink/FeedbackReport.h"
#include "desk/serverlink/ToolRunReport.h"

#include <QDateTime>

#include <functional>
#include <list>
#include <memory>
#include <mutex>

using ReportClock = std::function<QDateTime()>;

// The reports the main window sends off the UI thread, one thread each. Every thread has its own
// connection and copies of what it sends, and ends after its one exchange. Destruction ends the
// exchanges still waiting for the server and joins their threads.
class CReportThreads {
public:
    explicit CReportThreads(ReportServerSettings settings,
                            ReportIdentitySource identity = SystemIdentity(),
                            ReportClock clock = &QDateTime::currentDateTime);
    ~CReportThreads();
    CReportThreads(const CReportThreads&) = delete;
    CReportThreads& operator=(const CReportThreads&) = delete;

    // Starts the report of a tool being run.
    void ToolRunReportThread(const CToolRunReport& report);
    // Starts no thread for an empty text.
    void StartFeedbackReport(const CFeedbackSubject& subject, const QString& strText);

    // Waits until every thread started so far has ended.
    void WaitForAll();

private:
    struct CWorker;
    void Start(std::function<void(ReportConnection&, const QDateTime&)> fnSend);
    void JoinFinished();

    const ReportServerSettings m_settings;
    const ReportIdentitySource m_identity;
    const ReportClock m_clock;
    std::mutex m_mutex;
    std::list<std::shared_ptr<CWorker>> m_workers;
};
