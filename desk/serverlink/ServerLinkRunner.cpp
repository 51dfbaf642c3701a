/*
 * Runs the server-link steps in order on a task's worker thread and carries their requests to the
 * window as signals of that task. CServerLinkRun is the steps' view of the run; CServerLinkRunner
 * starts runs and stops them. The acknowledged flag is shared by the runner and its runs, so it
 * outlasts whichever goes first.
 */
#include "desk/serverlink/ServerLinkRunner.h"

namespace {

void RunStep(const ServerLinkStep& fnStep, CServerLinkRun& run) {
    if (fnStep && !run.IsStopped())
        fnStep(run);
}

CServerLinkTask& LinkTask(CTask& task) {
    // The cast holds because the runs here are started on m_task, which is a CServerLinkTask.
    return static_cast<CServerLinkTask&>(task);
}

} // namespace

CServerLinkRun::CServerLinkRun(CTaskRun& run, std::shared_ptr<std::atomic<bool>> pReportAcked)
    : m_run(run), m_pReportAcked(std::move(pReportAcked)) {}

bool CServerLinkRun::RequestSyncHold(bool bSplash) {
    return m_run.Send([bSplash](CTask& task) { emit LinkTask(task).SyncHoldRequested(bSplash); });
}

bool CServerLinkRun::ReportSyncDone() {
    return m_run.Send([](CTask& task) { emit LinkTask(task).SyncDone(); });
}

void CServerLinkRun::RequestQuit() {
    m_run.Post([](CTask& task) { emit LinkTask(task).QuitRequested(); });
}

void CServerLinkRun::SetReportAcked() {
    m_pReportAcked->store(true);
}

CServerLinkRunner::CServerLinkRunner(CServerLinkSteps steps, CServerLinkPauses pauses)
    : m_steps(std::move(steps)), m_pauses(pauses),
      m_pReportAcked(std::make_shared<std::atomic<bool>>(false)) {}

CServerLinkRunner::~CServerLinkRunner() {
    Stop();
}

bool CServerLinkRunner::Start() {
    if (m_bStopped)
        return false;
    // Steps, pauses and flag are captured by value and not through this, since the run may go on
    // after the runner is destroyed.
    return m_task.Start(
        [steps = m_steps, pauses = m_pauses, pReportAcked = m_pReportAcked](CTaskRun& taskRun) {
            CServerLinkRun run(taskRun, pReportAcked);
            RunStep(steps.m_fnSendStartupReport, run);
            // A stop during the pause makes it return false, which skips the step.
            if (run.Pause(pauses.m_afterReport))
                RunStep(steps.m_fnCheckClientVersion, run);
            if (run.Pause(pauses.m_afterVersionCheck))
                RunStep(steps.m_fnSyncCatalogs, run);
            return run.IsStopped() ? CTaskResult::Cancelled() : CTaskResult{};
        });
}

void CServerLinkRunner::Stop() {
    // Set before the cancel, and not reset, so a later Start() is refused.
    m_bStopped = true;
    m_task.Cancel();
}
