#include "server/publish/PackageCheck.h"

#include "server/packages/ToolPackageCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

QStringList CheckPackageBeforePublishing(const CatalogTool& tool, const QString& strPackage,
                                         const QString& strCodePage) {
    // The check reads packages from a catalog; a scratch one holds a link to the package under the
    // name it is published as, so that the problems name it so.
    QTemporaryDir scratch;
    const QString strLink = scratch.filePath(u"files/"_s + tool.strUrl);
    if (!scratch.isValid() || !QDir().mkpath(QFileInfo(strLink).path()) ||
        !QFile::link(QFileInfo(strPackage).absoluteFilePath(), strLink))
        return {strPackage + u" cannot be looked at"_s};
    CatalogSnapshot snapshot;
    snapshot.tools << tool;
    return CheckToolPackages(snapshot, scratch.path(), strCodePage);
}
