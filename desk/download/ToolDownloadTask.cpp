#include "desk/download/ToolDownloadTask.h"

#include "common/platform/CodePage.h"
#include "common/platform/DeskMessage.h"
#include "common/zip/ExtractPackage.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/download/LaunchProgram.h"
#include "desk/download/ToolProgram.h"
#include "desk/skin/DeskMessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <system_error>
#include <thread>

namespace {

const QString TEXT_CANNOT_SAVE = QStringLiteral("下载失败：软件包无法保存");
const QString TEXT_SERVER_STATUS = QStringLiteral("下载失败：服务器返回 %1");
const QString TEXT_TRANSFER_FAILED = QStringLiteral("下载失败：网络连接中断");
const QString TEXT_CANNOT_UNPACK = QStringLiteral("安装失败：软件包无法解压");

QString DownloadFailure(const HttpDownload::Result& result) {
    switch (result.eOutcome) {
    case HttpDownload::Outcome::HttpError:
        return TEXT_SERVER_STATUS.arg(result.nStatus);
    case HttpDownload::Outcome::WriteFailed:
        return TEXT_CANNOT_SAVE;
    default:
        return TEXT_TRANSFER_FAILED;
    }
}

} // namespace

CToolDownloadTask::CToolDownloadTask(const CGameTool& tool, CToolDownloadSetup setup)
    : m_tool(tool), m_setup(std::move(setup)), m_download(m_setup.m_downloadOptions) {}

void CToolDownloadTask::DownloadWorker() {
    const QString strDownloadDir = m_setup.m_strAppDir + QStringLiteral("ToolDownload/");
    const QString strPackage =
        strDownloadDir + QString::number(m_tool.m_nId) + QStringLiteral(".zip");
    QDir().mkpath(strDownloadDir);
    if (DownloadPackage(strPackage) && !IsCancelled())
        InstallPackage(strPackage);
    m_bFinished = true;
}

bool CToolDownloadTask::DownloadPackage(const QString& strPackage) {
    // Written in place, so that a cancelled or failed transfer leaves what had arrived.
    QFile file(strPackage);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        SetFailure(TEXT_CANNOT_SAVE);
        return false;
    }
    const qint64 nStart = QDateTime::currentSecsSinceEpoch();
    const HttpDownload::Result result = m_download.Run(
        m_tool.m_strUrl,
        [&file](QByteArrayView block) {
            return file.write(block.data(), block.size()) == block.size();
        },
        [this, nStart](qint64 nReceived, qint64 nTotal) {
            const qint64 nElapsed = QDateTime::currentSecsSinceEpoch() - nStart;
            SetFigures(MakeDownloadFigures(nReceived, nTotal, nElapsed));
            return !IsCancelled();
        });
    file.close();
    if (!result.Ok() && result.eOutcome != HttpDownload::Outcome::Cancelled)
        SetFailure(DownloadFailure(result));
    return result.Ok();
}

void CToolDownloadTask::InstallPackage(const QString& strPackage) {
    QString strToolFolder = ToolFolderPath(m_setup.m_strAppDir, m_tool.m_nId);
    strToolFolder.chop(1);
    const QString strCodePage = m_setup.m_strCodePage;
    if (!ExtractPackage(strPackage, strToolFolder, true, [strCodePage](const QByteArray& name) {
            return FromCodePage(name, strCodePage);
        })) {
        if (!IsCancelled())
            SetFailure(TEXT_CANNOT_UNPACK);
        return;
    }
    if (IsCancelled())
        return;

    const QString strProgram = ToolProgramPath(strToolFolder, m_tool.m_strExeName);
    if (!strProgram.isEmpty())
        MakeOwnerExecutable(strToolFolder, strProgram);
    SendDeskMessage(m_setup.m_pOwner, WM_DESK_DOWNLOADED, 0, reinterpret_cast<qintptr>(&m_tool));
    LaunchProgram(strProgram, *m_setup.m_pPrompts, m_setup.m_pWindow);
    SendDeskMessage(m_setup.m_pWindow, WM_DESK_DOWNLOADEND);
}

void CToolDownloadTask::Cancel() {
    m_bCancelled = true;
    m_download.Cancel();
}

CDownloadFigures CToolDownloadTask::Figures() const {
    std::lock_guard lock(m_mutex);
    return m_figures;
}

void CToolDownloadTask::SetFigures(const CDownloadFigures& figures) {
    std::lock_guard lock(m_mutex);
    m_figures = figures;
}

QString CToolDownloadTask::Failure() const {
    std::lock_guard lock(m_mutex);
    return m_strFailure;
}

void CToolDownloadTask::SetFailure(const QString& strFailure) {
    std::lock_guard lock(m_mutex);
    m_strFailure = strFailure;
}

bool StartDownloadWorker(const std::shared_ptr<CToolDownloadTask>& pTask) {
    try {
        std::thread([pTask] { pTask->DownloadWorker(); }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
