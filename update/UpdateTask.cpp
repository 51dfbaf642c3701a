#include "update/UpdateTask.h"

#include "common/ini/ProfileFile.h"
#include "common/net/DownloadShare.h"
#include "common/platform/CodePage.h"
#include "common/platform/ProgramDirectory.h"
#include "common/platform/ProgramStart.h"
#include "common/platform/UserPrompts.h"
#include "common/zip/ExtractPackage.h"
#include "desk/settings/UpdateDescriptor.h"
#include "desk/settings/UserConfig.h"
#include "update/DesktopProcess.h"
#include "update/ExecutableFile.h"
#include "update/PackageName.h"

#include <QEventLoop>
#include <QFile>
#include <QThread>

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

} // namespace

CUpdateTask::CUpdateTask(CUpdateContext context, QObject* pParent)
    : QObject(pParent), m_context(std::move(context)), m_download(m_context.m_downloadOptions) {}

CUpdateTask::~CUpdateTask() {
    Stop();
}

bool CUpdateTask::Start() {
    if (m_pThread)
        return false;
    m_pThread = QThread::create([this] {
        EndDesktopProcess(m_context.m_strProgramDir);
        if (!IsCancelled())
            RunUpdate();
    });
    m_pThread->start();
    return m_pThread->isRunning() || m_pThread->isFinished();
}

void CUpdateTask::Cancel() {
    {
        std::lock_guard lock(m_mutex);
        m_bCancelled = true;
    }
    m_download.Cancel();
    m_cvCancelled.notify_all();
}

void CUpdateTask::Stop() {
    if (!m_pThread)
        return;
    Cancel();
    QEventLoop loop;
    connect(m_pThread, &QThread::finished, &loop, &QEventLoop::quit);
    if (!m_pThread->isFinished())
        loop.exec();
    m_pThread->wait();
    delete m_pThread;
    m_pThread = nullptr;
}

void CUpdateTask::RunUpdate() {
    const QString& strDir = m_context.m_strProgramDir;
    const CUpdateDescriptor update = ReadUpdateDescriptor(strDir);
    SetStatus(TEXT_FOUND + u' ' + update.m_strVersion);

    if (!DownloadClientPackage(update.m_strClientAdd)) {
        if (!IsCancelled())
            SetStatus(TEXT_DOWNLOAD_FAILED);
        return;
    }
    SetStatus(TEXT_DOWNLOADED);

    const QString strCodePage = m_context.m_strCodePage;
    if (!ExtractPackage(
            strDir + m_strPackageName, strDir, false,
            [strCodePage](const QByteArray& name) { return FromCodePage(name, strCodePage); })) {
        SetStatus(TEXT_UPDATE_FAILED);
        return;
    }
    // A package made on Windows marks no program executable. Without a desktop to start, the
    // update is not recorded and update.ini stays for the next try.
    MakeExecutable(strDir + UPDATER_FILE_NAME);
    if (!MakeExecutable(DesktopProgramPath(strDir))) {
        SetStatus(TEXT_DESKTOP_UNSTARTABLE);
        return;
    }
    ProfileFile::Edit(UserConfigPath(strDir), [&](ProfileFile& file) {
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_VERSION, update.m_strVersion);
        file.SetString(USERCFG_SECTION_JOVRAVER, USERCFG_KEY_SERTIME, update.m_strSerTime);
    });
    SetStatus(TEXT_RESTARTING);

    if (!Pause())
        return;
    // Gone before the new desktop starts, since the desktop ends a running updater at once.
    QFile::remove(UpdateDescriptorPath(strDir));
    StartClient(DesktopProgramPath(strDir));
    if (!Pause())
        return;
    emit CloseRequested();
}

bool CUpdateTask::DownloadClientPackage(const QString& strUrl) {
    m_strPackageName = PackageFileName(strUrl);
    if (m_strPackageName.isEmpty())
        return false;
    const HttpDownload::Result result =
        m_download.RunToFile(strUrl, m_context.m_strProgramDir + m_strPackageName,
                             [this](qint64 nReceived, qint64 nTotal) {
                                 SetProgress(int(DownloadShare(nReceived, nTotal, 100)));
                                 return !IsCancelled();
                             });
    return result.Ok();
}

void CUpdateTask::SetStatus(const QString& strText) {
    emit StatusChanged(strText);
}

void CUpdateTask::SetProgress(int nPercent) {
    if (nPercent == m_nPercent)
        return;
    m_nPercent = nPercent;
    emit ProgressChanged(nPercent);
}

bool CUpdateTask::Pause() {
    std::unique_lock lock(m_mutex);
    return !m_cvCancelled.wait_for(lock, m_context.m_restartPause,
                                   [this] { return m_bCancelled.load(); });
}

void CUpdateTask::StartClient(const QString& strPath) {
    if (!StartProgram(strPath))
        m_context.m_pPrompts->ShowMessageBox(nullptr, TEXT_CLIENT_FAILED, MESSAGE_CAPTION,
                                             {PromptButtons::Ok, PromptIcon::None});
}
