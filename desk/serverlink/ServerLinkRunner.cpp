#include "desk/serverlink/ServerLinkRunner.h"

#include "common/platform/DeskMessage.h"
#include "common/platform/UiThread.h"

#include <QCoreApplication>

#include <system_error>
#include <thread>

namespace {

void RunStep(const ServerLinkStep& fnStep, CServerLinkRun& run) {
    if (fnStep && !run.IsStopped())
        fnStep(run);
}

} // namespace

CServerLinkRun::CServerLinkRun(const QPointer<QObject>& pWindow,
                               std::shared_ptr<std::atomic<bool>> pReportAcked)
    : m_pWindow(pWindow), m_pReportAcked(std::move(pReportAcked)) {}

bool CServerLinkRun::IsStopped() const {
    std::lock_guard lock(m_mutex);
    return m_bStopped;
}

bool CServerLinkRun::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    return !m_cvStopped.wait_for(lock, duration, [this] { return m_bStopped; });
}

// The stop flag is read on the UI thread, where Stop() runs, so a stopped run cannot slip a
// message through.
qintptr CServerLinkRun::Send(int nMessage, qintptr wParam, qintptr lParam) {
    qintptr nResult = 0;
    RunOnUiThread([&] {
        if (!IsStopped())
            nResult = SendDeskMessage(m_pWindow, nMessage, wParam, lParam);
    });
    return nResult;
}

bool CServerLinkRun::Post(int nMessage, qintptr wParam, qintptr lParam) {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || IsStopped() || !m_pWindow)
        return false;
    return QMetaObject::invokeMethod(
        pApp,
        [pRun = shared_from_this(), nMessage, wParam, lParam] {
            if (!pRun->IsStopped())
                SendDeskMessage(pRun->m_pWindow, nMessage, wParam, lParam);
        },
        Qt::QueuedConnection);
}

void CServerLinkRun::SetReportAcked() {
    m_pReportAcked->store(true);
}

void CServerLinkRun::Stop() {
    std::lock_guard lock(m_mutex);
    if (m_bStopped)
        return;
    m_bStopped = true;
    // Under the lock, so that a hook's owner cannot go away while its function runs.
    for (const auto& fnCancel : m_cancels)
        fnCancel();
    m_cvStopped.notify_all();
}

CServerLinkRun::CStopHook::CStopHook(CServerLinkRun& run, std::function<void()> fnCancel)
    : m_run(run) {
    std::lock_guard lock(run.m_mutex);
    if (run.m_bStopped) {
        fnCancel();
        return;
    }
    m_itCancel = run.m_cancels.insert(run.m_cancels.end(), std::move(fnCancel));
    m_bRegistered = true;
}

CServerLinkRun::CStopHook::~CStopHook() {
    if (!m_bRegistered)
        return;
    std::lock_guard lock(m_run.m_mutex);
    m_run.m_cancels.erase(m_itCancel);
}

CServerLinkRunner::CServerLinkRunner(QObject* pWindow, CServerLinkSteps steps,
                                     CServerLinkPauses pauses)
    : m_pWindow(pWindow), m_steps(std::move(steps)), m_pauses(pauses),
      m_pReportAcked(std::make_shared<std::atomic<bool>>(false)) {}

CServerLinkRunner::~CServerLinkRunner() {
    Stop();
}

bool CServerLinkRunner::Start() {
    if (m_bStopped || IsRunning())
        return false;
    auto pRun = std::make_shared<CServerLinkRun>(m_pWindow, m_pReportAcked);
    try {
        std::thread([pRun, steps = m_steps, pauses = m_pauses] {
            RunStep(steps.m_fnSendStartupReport, *pRun);
            if (pRun->Pause(pauses.m_afterReport))
                RunStep(steps.m_fnCheckClientVersion, *pRun);
            if (pRun->Pause(pauses.m_afterVersionCheck))
                RunStep(steps.m_fnSyncCatalogs, *pRun);
            pRun->SetFinished();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    m_pRun = std::move(pRun);
    return true;
}

bool CServerLinkRunner::IsRunning() const {
    return m_pRun && !m_pRun->IsFinished();
}

void CServerLinkRunner::Stop() {
    m_bStopped = true;
    if (m_pRun)
        m_pRun->Stop();
}
