#include "server/publish/AtomicFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kCopyChunk = 1 << 20;

bool SyncFolder(const QString& strFolder) {
    const int fd = ::open(QFile::encodeName(strFolder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool bSynced = ::fsync(fd) == 0;
    ::close(fd);
    return bSynced;
}

// QSaveFile syncs the temporary file before it renames it.
template <typename Fill> bool SaveAtomically(const QString& strPath, Fill fill) {
    const QString strFolder = QFileInfo(strPath).absolutePath();
    if (!QDir().mkpath(strFolder))
        return false;
    QSaveFile file(strPath);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || !fill(file) || !file.commit())
        return false;
    return SyncFolder(strFolder);
}

} // namespace

bool WriteFileAtomically(const QString& strPath, const QByteArray& content) {
    return SaveAtomically(
        strPath, [&content](QSaveFile& file) { return file.write(content) == content.size(); });
}

bool CopyFileAtomically(const QString& strSource, const QString& strPath) {
    QFile source(strSource);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    return SaveAtomically(strPath, [&source](QSaveFile& file) {
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(kCopyChunk);
            if (chunk.isEmpty() || file.write(chunk) != chunk.size())
                return false;
        }
        return true;
    });
}

bool RemoveFileSynced(const QString& strPath) {
    if (!QFile::remove(strPath) && QFileInfo::exists(strPath))
        return false;
    return SyncFolder(QFileInfo(strPath).absolutePath());
}
