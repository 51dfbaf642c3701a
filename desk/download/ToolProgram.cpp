/*
 * Builds a program's path from the catalog's name by text alone, and grants execute permission
 * only after resolving links on disk.
 */
#include "desk/download/ToolProgram.h"

#include "common/zip/ZipEntryName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ToolProgramPath(const QString& strToolFolder, const QString& strExeName) {
    // Refuses "\x", "C:\x" and also "C:x", which names a drive without a separator.
    if (strExeName.isEmpty() || IsEntrySeparator(strExeName[0]) ||
        (strExeName.size() >= 2 && strExeName[1] == u':'))
        return {};
    QStringList parts;
    if (!SplitEntryPath(strExeName, parts) || parts.isEmpty())
        return {};
    QString strFolder = strToolFolder;
    if (!strFolder.endsWith(u'/'))
        strFolder += u'/';
    // In "/t/5", "bin\run" becomes "/t/5/bin/run".
    return strFolder + parts.join(u'/');
}

bool MakeOwnerExecutable(const QString& strToolFolder, const QString& strProgram) {
    const QFileInfo program(strProgram);
    // Both canonical paths are empty when the target does not exist. The added "/" below keeps
    // "/t/5" from matching "/t/50/run".
    const QString strCanonicalFolder = QDir(strToolFolder).canonicalPath();
    const QString strCanonical = program.canonicalFilePath();
    if (strCanonicalFolder.isEmpty() || strCanonical.isEmpty() ||
        !strCanonical.startsWith(strCanonicalFolder + u'/') || !QFileInfo(strCanonical).isFile())
        return false;
    QFile file(strCanonical);
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}
