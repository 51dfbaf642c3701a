#include "desk/download/ToolInstall.h"

#include "common/install/FolderSwap.h"
#include "common/install/InstallSpace.h"
#include "common/task/TaskRun.h"
#include "common/zip/ExtractPackage.h"
#include "common/zip/PackageSize.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString TEXT_CANNOT_UNPACK = QStringLiteral("安装失败：软件包无法解压");
const QString TEXT_NO_ROOM = QStringLiteral("安装失败：磁盘空间不足");
const QString TEXT_DISK_FULL = QStringLiteral("安装失败：磁盘已满，文件无法写入");
const QString TEXT_CANNOT_REPLACE = QStringLiteral("安装失败：工具文件夹无法替换");

} // namespace

CTaskResult InstallToolPackage(const QString& strPackage, const QString& strToolFolder,
                               const ZipNameDecoder& decodeName, CTaskRun& run,
                               const std::function<void(CTask& task)>& fnInstalled) {
    const std::optional<qint64> nUnpackedSize = UnpackedSize(strPackage, PackageFormats::Tool);
    if (!nUnpackedSize)
        return CTaskResult::Failed(TEXT_CANNOT_UNPACK);
    const QString strParent = QFileInfo(strToolFolder).absolutePath();
    QDir().mkpath(strParent);
    if (!HasRoomFor(strParent, *nUnpackedSize))
        return CTaskResult::Failed(TEXT_NO_ROOM);

    const QString strStaging = StagingFolderBeside(strToolFolder);
    // What an interrupted install left.
    QDir(strStaging).removeRecursively();
    const ZipResult nResult =
        ExtractPackageResult(strPackage, strStaging, true, decodeName, {}, PackageFormats::Tool,
                             [&run] { return run.IsStopped(); });
    if (nResult != ZR_OK || run.IsStopped()) {
        QDir(strStaging).removeRecursively();
        if (run.IsStopped())
            return CTaskResult::Cancelled();
        return CTaskResult::Failed(nResult == ZR_WRITE ? TEXT_DISK_FULL : TEXT_CANNOT_UNPACK);
    }
    bool bReplaced = false;
    const bool bDelivered = run.Send([&](CTask& task) {
        bReplaced = SwapInFolder(strStaging, strToolFolder);
        if (bReplaced)
            fnInstalled(task);
    });
    // The old content, or the staging that was never swapped in.
    QDir(strStaging).removeRecursively();
    if (!bDelivered)
        return CTaskResult::Cancelled();
    return bReplaced ? CTaskResult{} : CTaskResult::Failed(TEXT_CANNOT_REPLACE);
}
