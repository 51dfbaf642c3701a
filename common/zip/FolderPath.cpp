#include "common/zip/FolderPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool IsExistingFolder(const QString& strPath) {
    return !strPath.isEmpty() && QFileInfo(strPath).isDir();
}

bool CreateFolderPath(const QString& strPath) {
    if (strPath.isEmpty() || QFile::encodeName(strPath).size() > MAX_PATH_CHARS)
        return false;
    for (qsizetype nAt = strPath.indexOf(u'/', 1); nAt > 0; nAt = strPath.indexOf(u'/', nAt + 1))
        ::mkdir(QFile::encodeName(strPath.left(nAt)).constData(), 0777);
    ::mkdir(QFile::encodeName(strPath).constData(), 0777);
    return IsExistingFolder(strPath);
}

// A trailing "/" counts as the last one, so "a/b/" gives "a/b", not "a".
QString ParentFolder(const QString& strPath) {
    const qsizetype nAt = strPath.lastIndexOf(u'/');
    if (nAt < 0)
        return {};
    return nAt == 0 ? QStringLiteral("/") : strPath.left(nAt);
}

void DeleteFolderContents(const QString& strFolder) {
    // An empty path would name the working folder.
    if (strFolder.isEmpty())
        return;
    const QFileInfoList entries = QDir(strFolder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // isDir() follows links, so without the link test the contents of a linked folder
        // elsewhere would be deleted.
        if (entry.isDir() && !entry.isSymLink()) {
            DeleteFolderContents(entry.filePath());
            QDir().rmdir(entry.filePath());
        } else {
            QFile::remove(entry.filePath());
        }
    }
}
