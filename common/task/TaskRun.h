#pragma once

#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

class CTask;
struct CTaskResult;

// The worker's side of one run of a CTask, shared by the worker thread and the task. What the
// worker tells its task reaches the UI thread in order; nothing but the run's end reaches it once
// the run is stopped or the task is gone.
class CTaskRun : public std::enable_shared_from_this<CTaskRun> {
public:
    // On the UI thread, by the task.
    explicit CTaskRun(CTask* pTask);

    bool IsStopped() const;
    // False when the run was stopped before the time was up; it then returns at once.
    bool Pause(std::chrono::milliseconds duration);

    void SetStatus(const QString& strText);
    // Watchers see the newest figures; a burst of them while the UI thread is busy shows as one.
    void SetProgress(qint64 nDone, qint64 nTotal);

    // Runs fnDeliver with the task on the UI thread and waits for it. False, without running it,
    // once the run is stopped or the task is gone; a stopped run returns at once. The UI thread
    // waits for a run only in CTask::Stop(), which stops it first and handles events meanwhile,
    // so this cannot deadlock.
    bool Send(const std::function<void(CTask& task)>& fnDeliver);
    // Queues fnDeliver for the UI thread; dropped when the run has stopped or the task has gone
    // by then.
    bool Post(std::function<void(CTask& task)> fnDeliver);

    // While a hook lives, stopping the run calls its function once, from the thread that stops
    // it: shut down a socket, cancel a download. A hook made after the stop calls it at once.
    class CStopHook {
    public:
        CStopHook(CTaskRun& run, std::function<void()> fnCancel);
        ~CStopHook();
        CStopHook(const CStopHook&) = delete;
        CStopHook& operator=(const CStopHook&) = delete;

    private:
        CTaskRun& m_run;
        std::list<std::function<void()>>::iterator m_itCancel;
        bool m_bRegistered = false;
    };

private:
    friend class CTask;
    void Stop();
    // The last thing the worker does: queues the task's finished(), stopped or not. The worker's
    // hold on the run goes with it, so that the run normally ends on the UI thread.
    static void Finish(std::shared_ptr<CTaskRun> pRun, const CTaskResult& result);
    void DeliverProgress(CTask& task);

    const QPointer<CTask> m_pTask;
    mutable std::mutex m_mutex;
    std::condition_variable m_cvStopped;
    // Written under m_mutex, so that a pause cannot miss it; read without it.
    std::atomic<bool> m_bStopped{false};
    std::list<std::function<void()>> m_cancels;
    std::mutex m_progressMutex;
    qint64 m_nDone = 0;
    qint64 m_nTotal = 0;
    bool m_bProgressQueued = false;
};
