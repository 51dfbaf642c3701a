#include "common/platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A real folder (no link) of this user that nobody else may enter.
bool IsPrivateFolder(const QString& strFolder) {
    struct stat info {};
    return !strFolder.isEmpty() && QDir::isAbsolutePath(strFolder) &&
           lstat(QFile::encodeName(strFolder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Made 0700 when missing; one that is there already must be this user's and private.
bool MakePrivateFolder(const QString& strFolder) {
    QDir().mkpath(QFileInfo(strFolder).path());
    mkdir(QFile::encodeName(strFolder).constData(), 0700);
    return IsPrivateFolder(strFolder);
}

// A folder no one else can have made before: only when every other place is taken.
QString UniqueFolder() {
    static const QString strFolder = [] {
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/jovra-XXXXXX";
        return mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
    }();
    return strFolder;
}

} // namespace

QString UserRuntimeFolder() {
    const QString strSystem = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsPrivateFolder(strSystem))
        return strSystem;
    const QString strCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!strCache.isEmpty() && MakePrivateFolder(strCache + QStringLiteral("/jovra-runtime")))
        return strCache + QStringLiteral("/jovra-runtime");
    return UniqueFolder();
}
