#include "desk/launch/WinePrefixPreparation.h"

#include "desk/launch/WineFonts.h"
#include "desk/launch/WineSplash.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>

namespace {

QHash<QString, QPointer<CWinePrefixPreparation>>& Running() {
    static QHash<QString, QPointer<CWinePrefixPreparation>> running;
    return running;
}

QString PendingFontFile(const QString& strPrefix) {
    return WineFontRegistryFile(strPrefix) + QStringLiteral(".new");
}

} // namespace

bool CWinePrefixPreparation::IsNeeded(const WineRun& run, const QByteArray& baFonts) {
    return !IsWinePrefixReady(run.strPrefix) ||
           (!baFonts.isEmpty() && !AreWineFontsApplied(run.strPrefix, baFonts));
}

CWinePrefixPreparation* CWinePrefixPreparation::For(const WineRun& run, const QByteArray& baFonts) {
    QPointer<CWinePrefixPreparation>& pRunning = Running()[run.strPrefix];
    if (!pRunning)
        pRunning = new CWinePrefixPreparation(run, baFonts);
    return pRunning;
}

CWinePrefixPreparation::CWinePrefixPreparation(const WineRun& run, const QByteArray& baFonts)
    : m_run(run), m_baFonts(baFonts), m_pSplash(std::make_unique<CWineSplash>()) {
    QDir().mkpath(run.strPrefix);
    m_pSplash->ShowCentred();
    // Once the caller has said what waits for it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (IsWinePrefixReady(m_run.strPrefix))
                ApplyFonts();
            else
                Run({QStringLiteral("wineboot"), QStringLiteral("--init")}, true);
        },
        Qt::QueuedConnection);
}

void CWinePrefixPreparation::Run(const QStringList& args, bool bFirstRun) {
    // Owned by this: a step's process ends while its finished signal is delivered.
    auto* pProcess = new QProcess(this);
    SetUpWineProcess(*pProcess, m_run, args, bFirstRun);
    connect(pProcess, &QProcess::finished, this,
            [this](int nExitCode, QProcess::ExitStatus eStatus) {
                OnStepFinished(eStatus == QProcess::NormalExit && nExitCode == 0);
            });
    connect(pProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError eError) {
        if (eError == QProcess::FailedToStart)
            OnStepFinished(false);
    });
    pProcess->start();
}

void CWinePrefixPreparation::OnStepFinished(bool bDone) {
    if (!m_bApplyingFonts) {
        if (bDone)
            ApplyFonts();
        else
            OnFinished(false);
        return;
    }
    // Fonts that could not be applied are tried again at the next start; the program runs anyway.
    const QString strPending = PendingFontFile(m_run.strPrefix);
    const QString strApplied = WineFontRegistryFile(m_run.strPrefix);
    if (bDone) {
        QFile::remove(strApplied);
        QFile::rename(strPending, strApplied);
    } else {
        QFile::remove(strPending);
    }
    OnFinished(true);
}

void CWinePrefixPreparation::ApplyFonts() {
    if (m_baFonts.isEmpty() || AreWineFontsApplied(m_run.strPrefix, m_baFonts)) {
        OnFinished(true);
        return;
    }
    m_bApplyingFonts = true;
    const QString strPending = PendingFontFile(m_run.strPrefix);
    QSaveFile file(strPending);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_baFonts) != m_baFonts.size() ||
        !file.commit()) {
        OnFinished(true);
        return;
    }
    Run({QStringLiteral("regedit"), QStringLiteral("/S"), WindowsPath(strPending)}, false);
}

void CWinePrefixPreparation::WhenDone(std::function<void(bool)> fnDone) {
    m_waiting << std::move(fnDone);
}

void CWinePrefixPreparation::OnFinished(bool bReady) {
    Running().remove(m_run.strPrefix);
    m_pSplash.reset();
    for (const auto& fnDone : std::exchange(m_waiting, {}))
        fnDone(bReady);
    deleteLater();
}
