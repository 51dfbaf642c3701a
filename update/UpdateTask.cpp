#include "update/UpdateTask.h"

#include "common/ini/ProfileFile.h"
#include "common/ini/ProfileFunctions.h"
#include "common/install/ClientSwap.h"
#include "common/install/InstallSpace.h"
#include "common/net/DownloadPart.h"
#include "common/net/DownloadShare.h"
#include "common/platform/CodePage.h"
#include "common/platform/ProgramDirectory.h"
#include "common/platform/ProgramStart.h"
#include "common/platform/UserPrompts.h"
#include "common/sign/PackageStatement.h"
#include "common/sign/SignatureCheck.h"
#include "common/sign/SignatureFetch.h"
#include "common/task/TaskRun.h"
#include "common/zip/ExtractPackage.h"
#include "common/zip/PackageSize.h"
#include "desk/settings/ClientTrial.h"
#include "desk/settings/UpdateDescriptor.h"
#include "desk/settings/UserConfig.h"
#include "update/DesktopProcess.h"
#include "update/ExecutableFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <optional>

namespace {

const QString TEXT_FOUND = QStringLiteral("发现新的版本:");
const QString TEXT_DOWNLOAD_FAILED = QStringLiteral("下载失败，请检查网络连接是否正常!");
const QString TEXT_DOWNLOADED = QStringLiteral("升级包下载完成,正在更新客户端!");
const QString TEXT_UPDATE_FAILED = QStringLiteral("更新失败，请重新启动Jovra客户端!");
const QString TEXT_RESTARTING = QStringLiteral("更新完毕，正在重新启动Jovra客户端!");
const QString TEXT_DESKTOP_UNSTARTABLE = QStringLiteral("Jovra客户端无法启动，请重新安装!");
const QString TEXT_CLIENT_FAILED = QStringLiteral("Jovra客户端无法运行，请检查文件是否完整");
const QString TEXT_UNSIGNED = QStringLiteral("升级包没有签名，已取消更新");
const QString TEXT_BAD_SIGNATURE = QStringLiteral("升级包签名无效，已取消更新");
const QString TEXT_NO_ROOM = QStringLiteral("磁盘空间不足，已取消更新");
const QString TEXT_ROLLED_BACK = QStringLiteral("新版本无法启动，已恢复原来的版本");
// Tests only: the updater kills itself before this step of the swap, as a power loss would.
const char* const KILL_AT_SWAP_STEP_VARIABLE = "JOVRA_UPDATE_KILL_AT_SWAP_STEP";
constexpr std::chrono::milliseconds TRIAL_POLL{100};
// A desktop missing for this long after its start has ended.
constexpr qint64 DESKTOP_GONE_MS = 500;
const QString MESSAGE_CAPTION = QStringLiteral("Jv_Update");
// The client package's name on disk is ours; nothing of its address becomes a path.
const QString CLIENT_PACKAGE_NAME = QStringLiteral("client.zip");
const QString UPDATER_FILE_NAME = QStringLiteral("Jv_Update") + PROGRAM_SUFFIX;

// Downloads the package at strUrl into strPath; true when it arrived whole and, with nLimit set,
// within nLimit bytes. bOversized says that it went beyond them, stopped as soon as it did.
bool DownloadClientPackage(const CUpdateContext& context, const QString& strUrl,
                           const QString& strPath, std::optional<qint64> nLimit, CTaskRun& run,
                           bool& bOversized) {
    HttpDownload::Options options = context.m_downloadOptions;
    // An interrupted download continues where it stopped at the next try.
    options.bResumable = true;
    HttpDownload download(options);
    const CTaskRun::CStopHook hook(run, [&download] { download.Cancel(); });
    qint64 nPercent = 0;
    bOversized = false;
    const HttpDownload::Result result =
        download.RunToFile(strUrl, strPath, [&](qint64 nReceived, qint64 nTotal) {
            if (nLimit && (nReceived > *nLimit || nTotal > *nLimit)) {
                bOversized = true;
                return false;
            }
            const qint64 nNow = DownloadShare(nReceived, nTotal, 100);
            if (nNow != nPercent)
                run.SetProgress(nNow, 100);
            nPercent = nNow;
            return !run.IsStopped();
        });
    return result.Ok();
}

// The package goes with what its download kept, and so do the folders it leaves empty.
void RemoveClientPackage(const CClientSwap& swap, const QString& strPackage) {
    DownloadPart::RemoveAll(strPackage);
    QDir().rmdir(swap.DownloadFolder());
    QDir().rmdir(swap.WorkFolder());
}

// The text goes out twice: as the status, which stays visible in the window, and in the result of
// the task.
CTaskResult Fail(CTaskRun& run, const QString& strText) {
    run.SetStatus(strText);
    return CTaskResult::Failed(strText);
}

void StartClient(const CUpdateContext& context, const QString& strPath) {
    // A failed start only tells the user. RunUpdate still goes on to WaitForTrial, which then
    // finds no desktop and so leads to the rollback.
    if (!StartProgram(strPath))
        context.m_pPrompts->ShowMessageBox(nullptr, TEXT_CLIENT_FAILED, MESSAGE_CAPTION,
                                           {PromptButtons::Ok, PromptIcon::None});
}

// The signature published beside the package, fetched before it, and what it says; a refusal
// text when there is none or it does not state exactly the announced client, newer than the
// installed one. A transfer that fails is no refusal: the next start tries again.
struct CClientSignature {
    QByteArray text;
    PackageStatement statement;
    QString strRefusal;
    bool bFetchFailed = false;
};

CClientSignature FetchClientSignature(const CUpdateContext& context,
                                      const CUpdateDescriptor& update, CTaskRun& run) {
    HttpDownload download(context.m_downloadOptions);
    const CTaskRun::CStopHook hook(run, [&download] { download.Cancel(); });
    const SignatureFetch fetch = FetchSignature(download, update.m_strClientAdd);
    CClientSignature signature;
    if (fetch.eOutcome == SignatureFetch::Outcome::Failed) {
        signature.bFetchFailed = true;
        signature.strRefusal = TEXT_DOWNLOAD_FAILED;
        return signature;
    }
    if (fetch.eOutcome != SignatureFetch::Outcome::Fetched) {
        signature.strRefusal = TEXT_UNSIGNED;
        return signature;
    }
    const std::optional<PackageStatement> statement = StatementOf(fetch.text);
    const QString strInstalled =
        ReadProfileString(UserConfigPath(context.m_strProgramDir), USERCFG_SECTION_JOVRAVER,
                          USERCFG_KEY_SERTIME, QString());
    if (!statement || statement->eKind != PackageStatement::Kind::Client ||
        statement->strVersion != update.m_strVersion ||
        statement->strSertime != update.m_strSerTime ||
        !IsNewerSertime(statement->strSertime, strInstalled)) {
        signature.strRefusal = TEXT_BAD_SIGNATURE;
        return signature;
    }
    signature.text = fetch.text;
    signature.statement = *statement;
    return signature;
}

// Unpacks the package into the swap's staging folder; programs the package gives no mode keep
// the ones they replace. A stopped run ends it at the next entry.
bool StagePackage(const CUpdateContext& context, CClientSwap& swap, const QString& strPackage,
                  const CTaskRun& run) {
    const QString strCodePage = context.m_strCodePage;
    return swap.BeginStaging() &&
           ExtractPackage(
               strPackage, swap.StagingFolder(), false,
               [strCodePage](const QByteArray& name) { return FromCodePage(name, strCodePage); },
               context.m_strProgramDir, PackageFormats::Zip, [&run] { return run.IsStopped(); });
}

// A stopped run stops the swap before its next step, to be undone.
void StopSwapWithRun(CClientSwap& swap, CTaskRun& run) {
    bool bSet = false;
    const int nKillAt = qEnvironmentVariableIntValue(KILL_AT_SWAP_STEP_VARIABLE, &bSet);
    swap.m_fnStepHook = [nKillAt, bSet, &run](int nStep) {
        if (bSet && nStep == nKillAt)
            std::raise(SIGKILL);
        return !run.IsStopped();
    };
}

// Only Failed leads to a rollback. Cancelled leaves the new files in place, with the trial neither
// committed nor rolled back here.
enum class Trial { Confirmed, Failed, Cancelled };

// Waits for the started desktop to confirm; a desktop that ends first, or takes too long, fails.
Trial WaitForTrial(const CUpdateContext& context, CTaskRun& run) {
    QElapsedTimer timer;
    timer.start();
    // The time at which the desktop was first found missing, or -1 while it is seen. Missing since
    // 1200 ms, it counts as ended from 1700 ms on; seen again at 1500 ms, it starts afresh. This
    // bridges the moment between the start and the process showing up.
    qint64 nGoneSince = -1;
    while (!IsClientTrialConfirmed(context.m_strProgramDir)) {
        if (timer.elapsed() >= context.m_trialTimeout.count())
            return Trial::Failed;
        // Before a missing desktop counts as failed, the confirmation is read once more, since the
        // desktop may have confirmed and ended after the loop's own test.
        if (FindDesktopProcess(context.m_strProgramDir) > 0)
            nGoneSince = -1;
        else if (nGoneSince < 0)
            nGoneSince = timer.elapsed();
        else if (timer.elapsed() - nGoneSince >= DESKTOP_GONE_MS &&
                 !IsClientTrialConfirmed(context.m_strProgramDir))
            return Trial::Failed;
        if (!run.Pause(TRIAL_POLL))
            return Trial::Cancelled;
    }
    return Trial::Confirmed;
}

CTaskResult RunUpdate(const CUpdateContext& context, CTaskRun& run) {
    const QString& strDir = context.m_strProgramDir;
    const CUpdateDescriptor update = ReadUpdateDescriptor(strDir);
    run.SetStatus(TEXT_FOUND + u' ' + update.m_strVersion);

    CClientSwap swap(strDir);
    const QString strPackage = swap.DownloadFolder() + CLIENT_PACKAGE_NAME;
    const bool bSigned = !context.m_strPackageKey.isEmpty();
    // Refused once, the package is not offered again at every start.
    const auto refuse = [&](const QString& strText) {
        RemoveClientPackage(swap, strPackage);
        RecordFailedClient(strDir, update.m_strSerTime);
        return Fail(run, strText);
    };
    CClientSignature signature;
    if (bSigned) {
        signature = FetchClientSignature(context, update, run);
        if (run.IsStopped())
            return CTaskResult::Cancelled();
        if (signature.bFetchFailed)
            return Fail(run, signature.strRefusal);
        if (!signature.strRefusal.isEmpty())
            return refuse(signature.strRefusal);
    }
    bool bOversized = false;
    QDir().mkpath(swap.DownloadFolder());
    if (!DownloadClientPackage(context, update.m_strClientAdd, strPackage,
                               bSigned ? std::optional(signature.statement.nSize) : std::nullopt,
                               run, bOversized)) {
        if (bOversized)
            return refuse(TEXT_BAD_SIGNATURE);
        // What arrived stays for the next try to continue.
        QDir().rmdir(swap.DownloadFolder());
        QDir().rmdir(swap.WorkFolder());
        return run.IsStopped() ? CTaskResult::Cancelled() : Fail(run, TEXT_DOWNLOAD_FAILED);
    }
    if (bSigned && VerifyFileSignature(strPackage, signature.text,
                                       context.m_strPackageKey.toUtf8()) != SignatureCheck::Valid)
        return refuse(TEXT_BAD_SIGNATURE);
    const QString strVersion = bSigned ? signature.statement.strVersion : update.m_strVersion;
    const QString strSerTime = bSigned ? signature.statement.strSertime : update.m_strSerTime;
    run.SetStatus(TEXT_DOWNLOADED);

    if (!HasRoomFor(strDir, UnpackedSize(strPackage).value_or(0))) {
        RemoveClientPackage(swap, strPackage);
        return Fail(run, TEXT_NO_ROOM);
    }
    // A run stopped before the new version is recorded leaves the old client whole: the staging
    // is dropped, a swap under way or done is undone.
    const bool bStaged = StagePackage(context, swap, strPackage, run);
    RemoveClientPackage(swap, strPackage);
    if (!bStaged || run.IsStopped()) {
        swap.Recover();
        return run.IsStopped() ? CTaskResult::Cancelled() : Fail(run, TEXT_UPDATE_FAILED);
    }
    StopSwapWithRun(swap, run);
    if (!swap.Swap()) {
        swap.Recover();
        return run.IsStopped() ? CTaskResult::Cancelled() : Fail(run, TEXT_UPDATE_FAILED);
    }
    // A package made on Windows marks no program executable. Without a desktop to start, the swap
    // is undone and update.ini stays for the next try.
    MakeExecutable(strDir + UPDATER_FILE_NAME);
    MakeExecutable(strDir + WEB_HELPER_NAME + PROGRAM_SUFFIX);
    if (!MakeExecutable(DesktopProgramPath(strDir))) {
        swap.Undo();
        return Fail(run, TEXT_DESKTOP_UNSTARTABLE);
    }
    run.SetStatus(TEXT_RESTARTING);
    if (!run.Pause(context.m_restartPause)) {
        swap.Undo();
        return CTaskResult::Cancelled();
    }
    // From here on the update finishes: the version recorded, the new desktop started.
    ProfileFile::Edit(UserConfigPath(strDir), [&](ProfileFile& file) {
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_VERSION, strVersion);
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_SERTIME, strSerTime);
    });
    // Gone before the new desktop starts, since the desktop ends a running updater at once.
    QFile::remove(UpdateDescriptorPath(strDir));
    StartClient(context, DesktopProgramPath(strDir));
    switch (WaitForTrial(context, run)) {
    case Trial::Confirmed:
        CommitClientTrial(strDir);
        return {};
    case Trial::Cancelled:
        return CTaskResult::Cancelled();
    case Trial::Failed:
        break;
    }
    EndDesktopProcess(strDir);
    RollBackClient(strDir);
    StartProgram(DesktopProgramPath(strDir));
    return Fail(run, TEXT_ROLLED_BACK);
}

} // namespace

CUpdateTask::CUpdateTask(CUpdateContext context, QObject* pParent)
    : CTask(pParent), m_context(std::move(context)) {}

CUpdateTask::~CUpdateTask() {
    Stop();
}

bool CUpdateTask::Start() {
    // The worker gets its own copy of the context and does not reach back into the task object for
    // it.
    return CTask::Start([context = m_context](CTaskRun& run) {
        // Ending the desktop can take a while, so it happens on the worker, where it does not
        // block the window, and a stop is checked for right after it.
        EndDesktopProcess(context.m_strProgramDir);
        return run.IsStopped() ? CTaskResult::Cancelled() : RunUpdate(context, run);
    });
}
