#include "update/UpdateTask.h"

#include "common/ini/ProfileFile.h"
#include "common/net/DownloadShare.h"
#include "common/platform/CodePage.h"
#include "common/platform/ProgramDirectory.h"
#include "common/platform/ProgramStart.h"
#include "common/platform/UserPrompts.h"
#include "common/task/TaskRun.h"
#include "common/zip/ExtractPackage.h"
#include "desk/settings/UpdateDescriptor.h"
#include "desk/settings/UserConfig.h"
#include "update/DesktopProcess.h"
#include "update/ExecutableFile.h"
#include "update/PackageName.h"

#include <QFile>

namespace {

const QString TEXT_FOUND = QStringLiteral("发现新的版本:");
const QString TEXT_DOWNLOAD_FAILED = QStringLiteral("下载失败，请检查网络连接是否正常!");
const QString TEXT_DOWNLOADED = QStringLiteral("升级包下载完成,正在更新客户端!");
const QString TEXT_UPDATE_FAILED = QStringLiteral("更新失败，请重新启动Jovra客户端!");
const QString TEXT_RESTARTING = QStringLiteral("更新完毕，正在重新启动Jovra客户端!");
const QString TEXT_DESKTOP_UNSTARTABLE = QStringLiteral("Jovra客户端无法启动，请重新安装!");
const QString TEXT_CLIENT_FAILED = QStringLiteral("Jovra客户端无法运行，请检查文件是否完整");
const QString MESSAGE_CAPTION = QStringLiteral("Jv_Update");
const QString UPDATER_FILE_NAME = QStringLiteral("Jv_Update") + PROGRAM_SUFFIX;

// Downloads the package at strUrl into the program directory under strName; true when it
// arrived whole.
bool DownloadClientPackage(const CUpdateContext& context, const QString& strUrl,
                           const QString& strName, CTaskRun& run) {
    if (strName.isEmpty())
        return false;
    HttpDownload download(context.m_downloadOptions);
    const CTaskRun::CStopHook hook(run, [&download] { download.Cancel(); });
    qint64 nPercent = 0;
    const HttpDownload::Result result =
        download.RunToFile(strUrl, context.m_strProgramDir + strName,
                           [&run, &nPercent](qint64 nReceived, qint64 nTotal) {
                               const qint64 nNow = DownloadShare(nReceived, nTotal, 100);
                               if (nNow != nPercent)
                                   run.SetProgress(nNow, 100);
                               nPercent = nNow;
                               return !run.IsStopped();
                           });
    return result.Ok();
}

CTaskResult Fail(CTaskRun& run, const QString& strText) {
    run.SetStatus(strText);
    return CTaskResult::Failed(strText);
}

void StartClient(const CUpdateContext& context, const QString& strPath) {
    if (!StartProgram(strPath))
        context.m_pPrompts->ShowMessageBox(nullptr, TEXT_CLIENT_FAILED, MESSAGE_CAPTION,
                                           {PromptButtons::Ok, PromptIcon::None});
}

CTaskResult RunUpdate(const CUpdateContext& context, CTaskRun& run) {
    const QString& strDir = context.m_strProgramDir;
    const CUpdateDescriptor update = ReadUpdateDescriptor(strDir);
    run.SetStatus(TEXT_FOUND + u' ' + update.m_strVersion);

    const QString strPackageName = PackageFileName(update.m_strClientAdd);
    if (!DownloadClientPackage(context, update.m_strClientAdd, strPackageName, run))
        return run.IsStopped() ? CTaskResult::Cancelled() : Fail(run, TEXT_DOWNLOAD_FAILED);
    run.SetStatus(TEXT_DOWNLOADED);

    const QString strCodePage = context.m_strCodePage;
    if (!ExtractPackage(
            strDir + strPackageName, strDir, false,
            [strCodePage](const QByteArray& name) { return FromCodePage(name, strCodePage); }))
        return Fail(run, TEXT_UPDATE_FAILED);
    // A package made on Windows marks no program executable. Without a desktop to start, the
    // update is not recorded and update.ini stays for the next try.
    MakeExecutable(strDir + UPDATER_FILE_NAME);
    if (!MakeExecutable(DesktopProgramPath(strDir)))
        return Fail(run, TEXT_DESKTOP_UNSTARTABLE);
    ProfileFile::Edit(UserConfigPath(strDir), [&](ProfileFile& file) {
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_VERSION, update.m_strVersion);
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_SERTIME, update.m_strSerTime);
    });
    run.SetStatus(TEXT_RESTARTING);

    if (!run.Pause(context.m_restartPause))
        return CTaskResult::Cancelled();
    // Gone before the new desktop starts, since the desktop ends a running updater at once.
    QFile::remove(UpdateDescriptorPath(strDir));
    StartClient(context, DesktopProgramPath(strDir));
    if (!run.Pause(context.m_restartPause))
        return CTaskResult::Cancelled();
    return {};
}

} // namespace

CUpdateTask::CUpdateTask(CUpdateContext context, QObject* pParent)
    : CTask(pParent), m_context(std::move(context)) {}

CUpdateTask::~CUpdateTask() {
    Stop();
}

bool CUpdateTask::Start() {
    return CTask::Start([context = m_context](CTaskRun& run) {
        EndDesktopProcess(context.m_strProgramDir);
        return run.IsStopped() ? CTaskResult::Cancelled() : RunUpdate(context, run);
    });
}
