/*
 * Copies a directory tree file by file; folders without files are not recreated.
 */
#include "tests/support/CopyFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

void CopyFolder(const QString& strFrom, const QString& strTo) {
    QDirIterator it(strFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strFile = it.next();
        const QString strTarget = strTo + strFile.mid(strFrom.size());
        QDir().mkpath(QFileInfo(strTarget).path());
        // QFile::copy refuses to overwrite, so an existing target has to go first.
        QFile::remove(strTarget);
        QFile::copy(strFile, strTarget);
    }
}
