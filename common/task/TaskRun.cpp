/*
 * Carries calls from the worker to the task by way of the UI thread, and the stop request the
 * other way. Deliveries test the stop flag and the task pointer on the UI thread just before they
 * run. Stopping sets the flag, runs the registered hooks and wakes a pause, all under m_mutex.
 */
#include "common/task/TaskRun.h"

#include "common/platform/UiThread.h"
#include "common/task/Task.h"

#include <QCoreApplication>

CTaskRun::CTaskRun(CTask* pTask) : m_pTask(pTask) {}

bool CTaskRun::IsStopped() const {
    return m_bStopped.load();
}

bool CTaskRun::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // The predicate keeps a spurious wake-up from ending the pause early.
    return !m_cvStopped.wait_for(lock, duration, [this] { return m_bStopped.load(); });
}

void CTaskRun::SetStatus(const QString& strText) {
    Post([strText](CTask& task) { emit task.StatusChanged(strText); });
}

void CTaskRun::SetProgress(qint64 nDone, qint64 nTotal) {
    {
        std::lock_guard lock(m_progressMutex);
        m_nDone = nDone;
        m_nTotal = nTotal;
        // A queued delivery will pick up the new figures: (1, 9), (2, 9) and (3, 9) set before the
        // UI thread gets to it show as a single (3, 9).
        if (m_bProgressQueued)
            return;
        m_bProgressQueued = true;
    }
    Post([this](CTask& task) { DeliverProgress(task); });
}

void CTaskRun::DeliverProgress(CTask& task) {
    qint64 nDone = 0;
    qint64 nTotal = 0;
    {
        std::lock_guard lock(m_progressMutex);
        nDone = m_nDone;
        nTotal = m_nTotal;
        // Cleared under the same lock as the copy, so figures set from now on queue a delivery of
        // their own.
        m_bProgressQueued = false;
    }
    emit task.ProgressChanged(nDone, nTotal);
}

// The stop flag is read on the UI thread, where the task stops its run and is destroyed, so a
// stopped run cannot slip a call through.
bool CTaskRun::Send(const std::function<void(CTask& task)>& fnDeliver) {
    if (IsStopped())
        return false;
    bool bDelivered = false;
    RunOnUiThread([&] {
        if (IsStopped() || !m_pTask)
            return;
        fnDeliver(*m_pTask);
        bDelivered = true;
    });
    return bDelivered;
}

bool CTaskRun::Post(std::function<void(CTask& task)> fnDeliver) {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || IsStopped())
        return false;
    return QMetaObject::invokeMethod(
        pApp,
        [pRun = shared_from_this(), fnDeliver = std::move(fnDeliver)] {
            if (!pRun->IsStopped() && pRun->m_pTask)
                fnDeliver(*pRun->m_pTask);
        },
        Qt::QueuedConnection);
}

void CTaskRun::Finish(std::shared_ptr<CTaskRun> pRun, const CTaskResult& result) {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
        return;
    QMetaObject::invokeMethod(
        pApp,
        [pRun = std::move(pRun), result] {
            // The stop flag is not tested here, so a cancelled run still reports its end.
            if (pRun->m_pTask)
                pRun->m_pTask->Finish(*pRun, result);
        },
        Qt::QueuedConnection);
}

void CTaskRun::Stop() {
    std::lock_guard lock(m_mutex);
    if (m_bStopped)
        return;
    m_bStopped = true;
    // Under the lock, so that a hook's owner cannot go away while its function runs.
    for (const auto& fnCancel : m_cancels)
        fnCancel();
    m_cvStopped.notify_all();
}

// Taking the lock means that either Stop() finds the hook in the list or the hook finds the flag
// set. fnCancel runs with m_mutex held, so it must not pause the run or create or destroy one of
// its hooks.
CTaskRun::CStopHook::CStopHook(CTaskRun& run, std::function<void()> fnCancel) : m_run(run) {
    std::lock_guard lock(run.m_mutex);
    if (run.m_bStopped) {
        fnCancel();
        return;
    }
    m_itCancel = run.m_cancels.insert(run.m_cancels.end(), std::move(fnCancel));
    m_bRegistered = true;
}

CTaskRun::CStopHook::~CStopHook() {
    if (!m_bRegistered)
        return;
    // Waits for a Stop() in progress, so what fnCancel refers to outlives the call.
    std::lock_guard lock(m_run.m_mutex);
    m_run.m_cancels.erase(m_itCancel);
}
