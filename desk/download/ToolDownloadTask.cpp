#include "desk/download/ToolDownloadTask.h"

#include "common/net/DownloadPart.h"
#include "common/platform/CodePage.h"
#include "common/sign/MinisignKeys.h"
#include "common/sign/PackageStatement.h"
#include "common/sign/SignatureCheck.h"
#include "common/sign/SignatureFetch.h"
#include "common/task/TaskRun.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/download/DownloadHash.h"
#include "desk/download/PackageSignature.h"
#include "desk/download/ToolInstall.h"
#include "desk/download/ToolProgram.h"
#include "desk/launch/ProgramLaunch.h"

#include <QDir>

#include <optional>

namespace {

const QString TEXT_CANNOT_SAVE = QStringLiteral("下载失败：软件包无法保存");
const QString TEXT_SERVER_STATUS = QStringLiteral("下载失败：服务器返回 %1");
const QString TEXT_TRANSFER_FAILED = QStringLiteral("下载失败：网络连接中断");
const QString TEXT_UNSIGNED = QStringLiteral("安装失败：软件包没有签名");
const QString TEXT_CANNOT_RUN = QStringLiteral("程序无法运行，请检查文件是否完整");

// Meant for results that are not Ok: an outcome not named here, success included, reads as a
// broken connection.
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

// Resumable: a cancelled or failed transfer keeps what had arrived in <id>.zip.part, and the next
// download of the tool asks only for the rest. pHash, when given, hashes the package meanwhile.
// With nLimit, a package that grows beyond it is stopped there, refused and removed.
CTaskResult DownloadPackage(const CGameTool& tool, const CToolDownloadSetup& setup,
                            const QString& strPackage, std::optional<qint64> nLimit, CTaskRun& run,
                            CDownloadHash* pHash) {
    HttpDownload::Options options = setup.m_downloadOptions;
    options.bResumable = true;
    // Unpacked at once and checked by its signature or its archive's checksums, the package need
    // not reach the disk first; syncing it would halve the download's speed.
    options.bSynced = false;
    HttpDownload download(options);
    const CTaskRun::CStopHook hook(run, [&download] { download.Cancel(); });
    bool bOversized = false;
    const HttpDownload::Result result = download.RunToFile(
        tool.m_strUrl, strPackage,
        [&](qint64 nReceived, qint64 nTotal) {
            if (nLimit && (nReceived > *nLimit || nTotal > *nLimit)) {
                bOversized = true;
                return false;
            }
            run.SetProgress(nReceived, nTotal);
            return !run.IsStopped();
        },
        [&](qint64 nHeld, qint64 nTotal) {
            if (pHash)
                pHash->Restart(strPackage + QStringLiteral(".part"), nHeld);
            run.Post([nHeld, nTotal](CTask& task) {
                emit static_cast<CToolDownloadTask&>(task).TransferStarted(nHeld, nTotal);
            });
        },
        [pHash](QByteArrayView block) {
            if (pHash)
                pHash->Grow(block.size());
        });
    if (bOversized) {
        DownloadPart::RemoveAll(strPackage);
        return CTaskResult::Failed(SignatureFailure(SignatureCheck::BadSignature));
    }
    if (run.IsStopped())
        return CTaskResult::Cancelled();
    return result.Ok() ? CTaskResult{} : CTaskResult::Failed(DownloadFailure(result));
}

// The package's signature, fetched before the package, and what it states: the package must be
// a tool's that names this tool.
struct CToolSignature {
    QByteArray text;
    PackageStatement statement;
};

CTaskResult FetchToolSignature(const CGameTool& tool, const CToolDownloadSetup& setup,
                               CToolSignature& signature, CTaskRun& run) {
    HttpDownload download(setup.m_downloadOptions);
    const CTaskRun::CStopHook hook(run, [&download] { download.Cancel(); });
    const SignatureFetch fetch = FetchSignature(download, tool.m_strUrl);
    if (run.IsStopped())
        return CTaskResult::Cancelled();
    switch (fetch.eOutcome) {
    case SignatureFetch::Outcome::TooLarge:
        return CTaskResult::Failed(SignatureFailure(SignatureCheck::MalformedSignature));
    case SignatureFetch::Outcome::Missing:
        return CTaskResult::Failed(TEXT_UNSIGNED);
    case SignatureFetch::Outcome::Failed:
        return CTaskResult::Failed(DownloadFailure(fetch.result));
    case SignatureFetch::Outcome::Fetched:
        break;
    }
    if (!ParsePublicKey(setup.m_strPackageKey.toUtf8()))
        return CTaskResult::Failed(SignatureFailure(SignatureCheck::MalformedKey));
    const std::optional<PackageStatement> statement = StatementOf(fetch.text);
    if (!statement || !statement->NamesTool(tool.m_nId))
        return CTaskResult::Failed(SignatureFailure(SignatureCheck::BadTrustedComment));
    signature = {fetch.text, *statement};
    return {};
}

// fileHash is the package's hash taken as it was written, empty when unknown.
CTaskResult VerifyPackage(const CToolSignature& signature, const CToolDownloadSetup& setup,
                          const QString& strPackage, const QByteArray& fileHash) {
    const QString strFailure = SignatureFailure(
        VerifyFileSignature(strPackage, signature.text, setup.m_strPackageKey.toUtf8(), fileHash));
    return strFailure.isEmpty() ? CTaskResult{} : CTaskResult::Failed(strFailure);
}

CTaskResult InstallPackage(const CGameTool& tool, const CToolDownloadSetup& setup,
                           const QString& strPackage, CTaskRun& run) {
    QString strToolFolder = ToolFolderPath(setup.m_strAppDir, tool.m_nId);
    strToolFolder.chop(1);
    const QString strCodePage = setup.m_strCodePage;
    return InstallToolPackage(
        strPackage, strToolFolder,
        [strCodePage](const QByteArray& name) { return FromCodePage(name, strCodePage); }, run,
        [&](CTask& task) {
            const QString strProgram = ToolProgramPath(strToolFolder, tool.m_strExeName);
            if (!strProgram.isEmpty())
                MakeOwnerExecutable(strToolFolder, strProgram);
            emit static_cast<CToolDownloadTask&>(task).ToolInstalled(tool);
            LaunchProgram(setup.m_launch, strProgram, setup.m_pPrompts, setup.m_pWindow.data(),
                          TEXT_CANNOT_RUN);
        });
}

} // namespace

CToolDownloadTask::CToolDownloadTask(const CGameTool& tool, CToolDownloadSetup setup,
                                     QObject* pParent)
    : CTask(pParent), m_tool(tool), m_setup(std::move(setup)) {}

bool CToolDownloadTask::Start() {
    return CTask::Start([tool = m_tool, setup = m_setup](CTaskRun& run) {
        const QString strDownloadDir = setup.m_strAppDir + QStringLiteral("ToolDownload/");
        const QString strPackage =
            strDownloadDir + QString::number(tool.m_nId) + QStringLiteral(".zip");
        const bool bSigned = !setup.m_strPackageKey.isEmpty();
        CToolSignature signature;
        if (bSigned) {
            const CTaskResult fetched = FetchToolSignature(tool, setup, signature, run);
            if (!fetched.Ok())
                return fetched;
        }
        QDir().mkpath(strDownloadDir);
        std::optional<CDownloadHash> hash;
        if (bSigned)
            hash.emplace();
        CTaskResult result =
            DownloadPackage(tool, setup, strPackage,
                            bSigned ? std::optional(signature.statement.nSize) : std::nullopt, run,
                            hash ? &*hash : nullptr);
        // A refused package, or one that could not be installed, leaves nothing behind; an
        // interrupted download keeps what arrived for the next try.
        const bool bArrived = result.Ok();
        if (bArrived && bSigned)
            result = VerifyPackage(signature, setup, strPackage, hash->Finish());
        if (result.Ok())
            result = InstallPackage(tool, setup, strPackage, run);
        if (bArrived && result.eOutcome == CTaskResult::Outcome::Failed)
            DownloadPart::RemoveAll(strPackage);
        return result;
    });
}
