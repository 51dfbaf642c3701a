/*
 * Accepts connections on a socket file and hands them out as LocalConnection objects. The notifier
 * wakes AcceptWaiting, which drains the listener into m_pending, and NewConnection tells the owner
 * to fetch them with TakePending. Connections not fetched by then are deleted by Close, which
 * Listen also calls first.
 */
#include "common/platform/LocalServer.h"

#include "common/platform/LocalConnection.h"
#include "common/platform/LocalSocketAddress.h"

#include <QFile>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

LocalServer::LocalServer(QObject* pParent) : QObject(pParent) {
    connect(&m_notifier, &QSocketNotifier::activated, this, &LocalServer::OnAcceptable);
}

LocalServer::~LocalServer() {
    Close();
}

bool LocalServer::Listen(const QString& strPath) {
    Close();
    const std::optional<sockaddr_un> address = LocalSocketAddress(strPath);
    if (!address)
        return false;
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsValid())
        return false;
    unlink(address->sun_path);
    if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0)
        return false;
    // The folder is the user's alone, so nobody reaches the file before its mode is narrowed.
    if (chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0 || listen(socket.Get(), SOMAXCONN) != 0) {
        unlink(address->sun_path);
        return false;
    }
    m_socket = std::move(socket);
    m_strPath = strPath;
    m_notifier.setSocket(m_socket.Get());
    m_notifier.setEnabled(true);
    return true;
}

void LocalServer::Close() {
    qDeleteAll(std::exchange(m_pending, {}));
    if (!m_socket.IsValid())
        return;
    m_notifier.setEnabled(false);
    m_socket.Reset();
    // Reached only while listening, so closing an idle server removes no file.
    unlink(QFile::encodeName(std::exchange(m_strPath, {})).constData());
}

QList<LocalConnection*> LocalServer::TakePending() {
    // Also takes in connections that arrived since the notifier last fired, so a caller need not
    // wait for the signal.
    AcceptWaiting();
    return std::exchange(m_pending, {});
}

void LocalServer::OnAcceptable() {
    AcceptWaiting();
    if (!m_pending.isEmpty())
        emit NewConnection();
}

void LocalServer::AcceptWaiting() {
    while (m_socket.IsValid()) {
        UniqueFd connection(
            accept4(m_socket.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection.IsValid()) {
            // ECONNABORTED means one client gave up while queued; others may wait behind it. An
            // empty queue gives EAGAIN and ends the loop.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        m_pending.append(new LocalConnection(std::move(connection), this));
    }
}
