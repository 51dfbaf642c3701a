#include "server/publish/PublishLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

PublishLock::PublishLock(const QString& strCatalogDir) {
    const QByteArray path = QFile::encodeName(strCatalogDir + QStringLiteral("/.publish.lock"));
    m_fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return;
    int nResult = 0;
    do
        nResult = ::flock(m_fd, LOCK_EX);
    while (nResult != 0 && errno == EINTR);
    if (nResult != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

PublishLock::~PublishLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}
