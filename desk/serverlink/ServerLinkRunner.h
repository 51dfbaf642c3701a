#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

class CServerLinkRun;

// One step of a server-link run, on the worker thread. A run may outlive the main window: a step
// keeps what it uses by value or by shared ownership, reaches the window only through the run's
// messages, and ends soon once IsStopped() says so.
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

// The state one run shares between its worker and the main window that started it.
class CServerLinkRun : public std::enable_shared_from_this<CServerLinkRun> {
public:
    CServerLinkRun(const QPointer<QObject>& pWindow,
                   std::shared_ptr<std::atomic<bool>> pReportAcked);

    bool IsStopped() const;
    // False when the run was stopped before the time was up; it then returns at once.
    bool Pause(std::chrono::milliseconds duration);

    // Messages to the main window. Nothing reaches it once the run is stopped or the window is
    // gone; a send then returns 0. A send waits for the UI thread, which never waits for a run.
    qintptr Send(int nMessage, qintptr wParam = 0, qintptr lParam = 0);
    bool Post(int nMessage, qintptr wParam = 0, qintptr lParam = 0);

    // The start-up report was acknowledged: the retry timer starts no further run.
    void SetReportAcked();

    // While a hook lives, stopping the run calls its function once, from the thread that stops
    // it: shut down a socket, cancel a download. A hook made after the stop calls it at once.
    class CStopHook {
    public:
        CStopHook(CServerLinkRun& run, std::function<void()> fnCancel);
        ~CStopHook();
        CStopHook(const CStopHook&) = delete;
        CStopHook& operator=(const CStopHook&) = delete;

    private:
        CServerLinkRun& m_run;
        std::list<std::function<void()>>::iterator m_itCancel;
        bool m_bRegistered = false;
    };

private:
    friend class CServerLinkRunner;
    void Stop();
    bool IsFinished() const { return m_bFinished.load(); }
    void SetFinished() { m_bFinished = true; }

    const QPointer<QObject> m_pWindow;
    const std::shared_ptr<std::atomic<bool>> m_pReportAcked;
    mutable std::mutex m_mutex;
    std::condition_variable m_cvStopped;
    bool m_bStopped = false;
    std::list<std::function<void()>> m_cancels;
    std::atomic<bool> m_bFinished{false};
};

// ServerLinkThread, one run at a time: the start-up report, a pause, the automatic version check,
// a pause, catalog synchronisation. Owned by the main window on the UI thread.
class CServerLinkRunner {
public:
    CServerLinkRunner(QObject* pWindow, CServerLinkSteps steps, CServerLinkPauses pauses);
    // Stops the run in progress without waiting for it.
    ~CServerLinkRunner();
    CServerLinkRunner(const CServerLinkRunner&) = delete;
    CServerLinkRunner& operator=(const CServerLinkRunner&) = delete;

    // False when no run started: one is still in progress, the runner was stopped, or no thread
    // could be made.
    bool Start();
    bool IsRunning() const;
    bool ReportAcked() const { return m_pReportAcked->load(); }

    // Stops the run in progress and refuses later ones. Does not wait: the run lets go of the
    // window at once and ends by itself.
    void Stop();

private:
    const QPointer<QObject> m_pWindow;
    const CServerLinkSteps m_steps;
    const CServerLinkPauses m_pauses;
    const std::shared_ptr<std::atomic<bool>> m_pReportAcked;
    std::shared_ptr<CServerLinkRun> m_pRun; // the newest run
    bool m_bStopped = false;
};
