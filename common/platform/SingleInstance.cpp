#include "common/platform/SingleInstance.h"

#include "common/platform/LocalConnection.h"
#include "common/platform/RuntimeFolder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray SHOW_REQUEST = QByteArrayLiteral("show");
constexpr std::chrono::milliseconds REQUEST_WAIT{2000};

} // namespace

SingleInstance::SingleInstance(QObject* pParent)
    : QObject(pParent), m_strServerPath(UserRuntimeFolder() + u'/' + InstanceName()) {
    connect(&m_server, &LocalServer::NewConnection, this, &SingleInstance::TakeConnections);
}

SingleInstance::~SingleInstance() {
    // The server goes first, so that a start after the lock is released finds no old socket.
    m_server.Close();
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
    m_server.Listen(m_strServerPath);
    return true;
}

void SingleInstance::AcceptShowRequests() {
    // Connections that came in while this instance was initialising are taken now and dropped.
    TakeConnections();
    m_bAccepting = true;
}

void SingleInstance::AskFirstToShow() {
    LocalConnection connection;
    if (!connection.ConnectTo(m_strServerPath, REQUEST_WAIT))
        return;
    connection.Write(SHOW_REQUEST);
    // This process ends next, before its event loop would send the request.
    connection.Flush(REQUEST_WAIT);
}

void SingleInstance::TakeConnections() {
    const bool bAccept = m_bAccepting;
    for (LocalConnection* pConnection : m_server.TakePending()) {
        connect(pConnection, &LocalConnection::Closed, pConnection, &QObject::deleteLater);
        connect(pConnection, &LocalConnection::DataArrived, this,
                [this, pConnection, bAccept, baRequest = QByteArray()]() mutable {
                    ReadRequest(pConnection, baRequest, bAccept);
                });
    }
}

void SingleInstance::ReadRequest(LocalConnection* pConnection, QByteArray& baRequest,
                                 bool bAccept) {
    baRequest += pConnection->ReadAll();
    if (baRequest.size() < SHOW_REQUEST.size())
        return;
    const bool bShow = baRequest.startsWith(SHOW_REQUEST);
    pConnection->Abort();
    pConnection->deleteLater();
    if (bShow && bAccept)
        emit ShowRequested();
}
