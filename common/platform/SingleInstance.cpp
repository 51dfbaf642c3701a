#include "common/platform/SingleInstance.h"

#include "common/platform/RuntimeFolder.h"

#include <QFile>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray SHOW_REQUEST = QByteArrayLiteral("show");
constexpr int REQUEST_WAIT_MS = 2000;

} // namespace

SingleInstance::SingleInstance(QObject* pParent)
    : QObject(pParent), m_strServerPath(UserRuntimeFolder() + u'/' + InstanceName()) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::TakeConnections);
}

SingleInstance::~SingleInstance() {
    // The server goes first, so that a start after the lock is released finds no old socket.
    m_server.close();
    if (m_nLockFd >= 0)
        close(m_nLockFd);
}

QString SingleInstance::InstanceName() {
    const QString strName = qEnvironmentVariable("JOVRA_INSTANCE");
    return strName.isEmpty() ? QStringLiteral("Jovra_desk") : strName;
}

bool SingleInstance::Claim() {
    if (m_nLockFd >= 0)
        return true;
    // The kernel releases the lock when its holder ends, however it ends.
    const QByteArray lockPath = QFile::encodeName(m_strServerPath + QLatin1StringView(".lock"));
    const int nLockFd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (nLockFd >= 0 && flock(nLockFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        close(nLockFd);
        AskFirstToShow();
        return false;
    }
    m_nLockFd = nLockFd;
    // A socket left by an instance that crashed is in the way of the new one.
    QLocalServer::removeServer(m_strServerPath);
    m_server.listen(m_strServerPath);
    return true;
}

void SingleInstance::AcceptShowRequests() {
    // Connections that came in while this instance was initialising are taken now and dropped.
    while (m_server.isListening() && m_server.waitForNewConnection(0)) {
    }
    m_bAccepting = true;
}

void SingleInstance::AskFirstToShow() {
    QLocalSocket socket;
    socket.connectToServer(m_strServerPath);
    if (!socket.waitForConnected(REQUEST_WAIT_MS))
        return;
    socket.write(SHOW_REQUEST);
    socket.waitForBytesWritten(REQUEST_WAIT_MS);
    socket.disconnectFromServer();
}

void SingleInstance::TakeConnections() {
    while (QLocalSocket* pSocket = m_server.nextPendingConnection()) {
        const bool bAccept = m_bAccepting;
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        connect(pSocket, &QLocalSocket::readyRead, this,
                [this, pSocket, bAccept] { ReadRequest(pSocket, bAccept); });
        ReadRequest(pSocket, bAccept);
    }
}

void SingleInstance::ReadRequest(QLocalSocket* pSocket, bool bAccept) {
    if (pSocket->bytesAvailable() < SHOW_REQUEST.size())
        return;
    const bool bShow = pSocket->read(SHOW_REQUEST.size()) == SHOW_REQUEST;
    pSocket->disconnectFromServer();
    if (bShow && bAccept)
        emit ShowRequested();
}
