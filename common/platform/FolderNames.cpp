/*
 * Collects a folder's entry names into a set in one pass over readdir, so that later lookups need
 * no further system call. A stat is spent only on entries that may be links.
 */
#include "common/platform/FolderNames.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace {

QString DecodeName(QByteArrayView baName) {
    // Most names are ASCII, which every local encoding reads alike.
    const bool bAscii = std::all_of(baName.begin(), baName.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return bAscii ? QString::fromLatin1(baName) : QFile::decodeName(baName.toByteArray());
}

} // namespace

QSet<QString> FolderEntryNames(const QString& strFolder) {
    QSet<QString> names;
    DIR* pFolder = opendir(QFile::encodeName(strFolder).constData());
    if (!pFolder)
        return names;
    while (const dirent* pEntry = readdir(pFolder)) {
        const QByteArrayView baName(pEntry->d_name);
        if (baName == "." || baName == "..")
            continue;
        struct stat status {};
        // fstatat without flags follows the link, so it fails for one whose target is gone. Some
        // file systems report no type, so DT_UNKNOWN has to be checked as well.
        const bool bMaybeLink = pEntry->d_type == DT_LNK || pEntry->d_type == DT_UNKNOWN;
        if (bMaybeLink && fstatat(dirfd(pFolder), pEntry->d_name, &status, 0) != 0)
            continue;
        names.insert(DecodeName(baName));
    }
    closedir(pFolder);
    return names;
}
