/*
 * Walks from a base folder down a list of names, opening each folder relative to the descriptor of
 * the one above, so that a folder renamed meanwhile does not divert the walk.
 */
#include "common/zip/OutputFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

UniqueFd OpenOrMakeBase(const QByteArray& path) {
    // Opened without O_NOFOLLOW: the base folder itself may be a link.
    int nFd = ::open(path.constData(), kFolderFlags);
    if (nFd < 0 && errno == ENOENT && ::mkdir(path.constData(), 0777) == 0)
        nFd = ::open(path.constData(), kFolderFlags);
    return UniqueFd(nFd);
}

UniqueFd OpenOrMakeBelow(int nParentFd, const QByteArray& name) {
    // O_NOFOLLOW covers only the last part of a path, so name must be a single folder name.
    int nFd = ::openat(nParentFd, name.constData(), kFolderFlags | O_NOFOLLOW);
    if (nFd < 0 && errno == ENOENT && ::mkdirat(nParentFd, name.constData(), 0777) == 0)
        nFd = ::openat(nParentFd, name.constData(), kFolderFlags | O_NOFOLLOW);
    return UniqueFd(nFd);
}
} // namespace

UniqueFd EnsureFolder(const QString& strBaseFolder, const QStringList& folders) {
    UniqueFd folder = OpenOrMakeBase(QFile::encodeName(strBaseFolder));
    for (const QString& strName : folders) {
        if (!folder.IsValid())
            break;
        folder = OpenOrMakeBelow(folder.Get(), QFile::encodeName(strName));
    }
    return folder;
}
