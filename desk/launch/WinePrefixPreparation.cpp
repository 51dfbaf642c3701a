/*
 * Runs "wineboot --init" for a prefix and passes the outcome to everyone waiting. Running() lets a
 * second request for the same prefix join the first, and the object deletes itself when done.
 */
#include "desk/launch/WinePrefixPreparation.h"

#include "desk/launch/WineSplash.h"

#include <QDir>
#include <QHash>
#include <QPointer>

namespace {

QHash<QString, QPointer<CWinePrefixPreparation>>& Running() {
    static QHash<QString, QPointer<CWinePrefixPreparation>> running;
    return running;
}

} // namespace

CWinePrefixPreparation* CWinePrefixPreparation::For(const WineRun& run) {
    QPointer<CWinePrefixPreparation>& pRunning = Running()[run.strPrefix];
    // Null for a new entry and also for one whose object is gone.
    if (!pRunning)
        pRunning = new CWinePrefixPreparation(run);
    return pRunning;
}

CWinePrefixPreparation::CWinePrefixPreparation(const WineRun& run)
    : m_strPrefix(run.strPrefix), m_pSplash(std::make_unique<CWineSplash>()) {
    QDir().mkpath(run.strPrefix);
    SetUpWineProcess(m_process, run, {QStringLiteral("wineboot"), QStringLiteral("--init")}, true);
    connect(&m_process, &QProcess::finished, this,
            [this](int nExitCode, QProcess::ExitStatus eStatus) {
                OnFinished(eStatus == QProcess::NormalExit && nExitCode == 0);
            });
    // finished() does not follow a failed start, but it does follow a crash; handling just this
    // error keeps OnFinished() to one call.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError eError) {
        if (eError == QProcess::FailedToStart)
            OnFinished(false);
    });
    m_pSplash->ShowCentred();
    m_process.start();
}

void CWinePrefixPreparation::WhenDone(std::function<void(bool)> fnDone) {
    m_waiting << std::move(fnDone);
}

void CWinePrefixPreparation::OnFinished(bool bReady) {
    // Removed before the callbacks run, so a new request made by one does not join a finished
    // preparation.
    Running().remove(m_strPrefix);
    m_pSplash.reset();
    for (const auto& fnDone : std::exchange(m_waiting, {}))
        fnDone(bReady);
    // Deferred, since a signal of the member m_process is still being delivered.
    deleteLater();
}
