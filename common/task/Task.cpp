/*
 * Runs a job on a detached thread and reports its end on the UI thread. The run object is shared
 * with the worker, and the task's pointer to it marks a run in progress.
 */
#include "common/task/Task.h"

#include "common/task/TaskRun.h"

#include <QEventLoop>

#include <system_error>
#include <thread>

CTask::CTask(QObject* pParent) : QObject(pParent) {}

CTask::~CTask() {
    Cancel();
}

bool CTask::Start(Work fnWork) {
    if (m_pRun)
        return false;
    auto pRun = std::make_shared<CTaskRun>(this);
    try {
        // The thread holds the run, never the task, and is never waited for.
        std::thread([pRun, fnWork = std::move(fnWork)]() mutable {
            const CTaskResult result = fnWork(*pRun);
            CTaskRun::Finish(std::move(pRun), result);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_bCancelled = false;
    // A quick worker may already have ended, but its Finish() is queued for the UI thread, which
    // is still busy here, so it finds m_pRun set.
    m_pRun = std::move(pRun);
    return true;
}

void CTask::Cancel() {
    if (!m_pRun)
        return;
    m_bCancelled = true;
    m_pRun->Stop();
}

bool CTask::IsCancelled() const {
    return m_bCancelled;
}

void CTask::Stop() {
    if (!m_pRun)
        return;
    Cancel();
    QEventLoop loop;
    connect(this, &CTask::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void CTask::Finish(const CTaskRun& run, const CTaskResult& result) {
    if (m_pRun.get() != &run)
        return;
    // Cleared before the signal, so a slot on finished() can start the next run.
    m_pRun.reset();
    emit finished(result);
}
