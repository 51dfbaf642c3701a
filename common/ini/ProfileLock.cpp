/*
 * Guards one profile file by taking two locks in a fixed order: first the mutex that PathMutex
 * keeps for the path, then flock() on the sidecar file. Both last as long as the ProfileLock
 * object.
 */
#include "common/ini/ProfileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Entries are never erased, so the returned reference stays valid. registryMutex covers only the
// lookup, not the wait for the path's own mutex.
std::mutex& PathMutex(const QString& strPath) {
    static std::mutex registryMutex;
    static std::map<QString, std::unique_ptr<std::mutex>> mutexes;
    const std::lock_guard<std::mutex> guard(registryMutex);
    std::unique_ptr<std::mutex>& pMutex = mutexes[strPath];
    if (!pMutex)
        pMutex = std::make_unique<std::mutex>();
    return *pMutex;
}

} // namespace

QString ProfileLockPath(const QString& strPath) {
    return QDir::cleanPath(QFileInfo(strPath).absoluteFilePath());
}

ProfileLock::ProfileLock(const QString& strPath) {
    const QString strFile = ProfileLockPath(strPath);
    m_lock = std::unique_lock<std::mutex>(PathMutex(strFile));
    // Without a lock file (a folder that cannot be written) the save fails anyway.
    m_nFd = ::open(QFile::encodeName(strFile + QLatin1String(".lock")).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_nFd < 0)
        return;
    // A signal can interrupt the wait, which is then started again.
    while (::flock(m_nFd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

ProfileLock::~ProfileLock() {
    // Closing the descriptor drops the flock. The mutex follows, as members are destroyed after
    // this body.
    if (m_nFd >= 0)
        ::close(m_nFd);
}
