#pragma once

#include "common/task/Task.h"
#include "common/task/TaskRun.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class CServerLinkRun;

// One step of a server-link run, on the worker thread. A run may outlive the main window: a step
// keeps what it uses by value or by shared ownership, reaches the window only through the run,
// and ends soon once IsStopped() says so.
using ServerLinkStep = std::function<void(CServerLinkRun& run)>;

struct CServerLinkSteps {
    ServerLinkStep m_fnSendStartupReport;
    ServerLinkStep m_fnCheckClientVersion;
    ServerLinkStep m_fnSyncCatalogs;
};

struct CServerLinkPauses {
    std::chrono::milliseconds m_afterReport{1000};
    std::chrono::milliseconds m_afterVersionCheck{2000};
};

// The server link's runs as the main window watches them.
class CServerLinkTask : public CTask {
    Q_OBJECT

public:
    using CTask::CTask;

signals:
    // Before synchronisation first changes a catalog: keep the user out of the lists, with the
    // wait cursor and, when bSplash, the busy splash, until SyncDone().
    void SyncHoldRequested(bool bSplash);
    // The catalogs changed: rebuild the views and end the hold.
    void SyncDone();
    // The updater took over: the desktop ends.
    void QuitRequested();
};

// What a step sees of its run. The window hears of it only while the run goes on; a request that
// waits for the window returns at once, undelivered, once the run is stopped.
class CServerLinkRun {
public:
    CServerLinkRun(CTaskRun& run, std::shared_ptr<std::atomic<bool>> pReportAcked);

    bool IsStopped() const { return m_run.IsStopped(); }
    // False when the run was stopped before the time was up; it then returns at once.
    bool Pause(std::chrono::milliseconds duration) { return m_run.Pause(duration); }

    // Each waits until the window has handled it; false when it did not reach the window.
    bool RequestSyncHold(bool bSplash);
    bool ReportSyncDone();
    // Queued; the window handles it later.
    void RequestQuit();

    // The start-up report was acknowledged: the retry timer starts no further run.
    void SetReportAcked();

    class CStopHook : public CTaskRun::CStopHook {
    public:
        CStopHook(CServerLinkRun& run, std::function<void()> fnCancel)
            : CTaskRun::CStopHook(run.m_run, std::move(fnCancel)) {}
    };

private:
    CTaskRun& m_run;
    const std::shared_ptr<std::atomic<bool>> m_pReportAcked;
};

// ServerLinkThread, one run at a time: the start-up report, a pause, the automatic version check,
// a pause, catalog synchronisation. Owned by the main window on the UI thread.
class CServerLinkRunner {
public:
    CServerLinkRunner(CServerLinkSteps steps, CServerLinkPauses pauses);
    // Stops the run in progress without waiting for it.
    ~CServerLinkRunner();
    CServerLinkRunner(const CServerLinkRunner&) = delete;
    CServerLinkRunner& operator=(const CServerLinkRunner&) = delete;

    // What the window connects to.
    CServerLinkTask& Task() { return m_task; }

    // False when no run started: one is still in progress, the runner was stopped, or no thread
    // could be made.
    bool Start();
    bool IsRunning() const { return m_task.IsRunning(); }
    bool ReportAcked() const { return m_pReportAcked->load(); }

    // Stops the run in progress and refuses later ones. Does not wait: the run lets go of the
    // window at once and ends by itself.
    void Stop();

private:
    const CServerLinkSteps m_steps;
    const CServerLinkPauses m_pauses;
    const std::shared_ptr<std::atomic<bool>> m_pReportAcked;
    CServerLinkTask m_task;
    bool m_bStopped = false;
};
