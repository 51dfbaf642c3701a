#include "common/install/FolderSwap.h"

#include "common/platform/PathExchange.h"

#include <QDir>
#include <QFileInfo>

QString StagingFolderBeside(const QString& strTarget) {
    QString strPath = strTarget;
    // "/opt/app/" gives "/opt/app.staging"; with the slash kept, the staging folder would lie
    // inside the target.
    while (strPath.endsWith(u'/') && strPath.size() > 1)
        strPath.chop(1);
    return strPath + QStringLiteral(".staging");
}

bool ReplaceFolder(const QString& strStaging, const QString& strTarget) {
    if (!SwapInFolder(strStaging, strTarget))
        return false;
    QDir(strStaging).removeRecursively();
    return true;
}

bool SwapInFolder(const QString& strStaging, const QString& strTarget) {
    if (!QFileInfo(strStaging).isDir())
        return false;
    if (!QFileInfo::exists(strTarget) && !QFileInfo(strTarget).isSymLink())
        return QDir().rename(strStaging, strTarget);
    // The staging path then names the old content.
    return ExchangePaths(strStaging, strTarget);
}
