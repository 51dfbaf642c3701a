#include "server/listen/ReportListener.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace {

QString PeerText(const sockaddr_in& address) {
    char szAddress[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, szAddress, sizeof szAddress);
    return QString::fromLatin1(szAddress) + u':' + QString::number(ntohs(address.sin_port));
}

} // namespace

ReportListener::ReportListener(ListenerSettings settings, Handler handler, Refusal refusal)
    : m_settings(std::move(settings)), m_handler(std::move(handler)), m_refusal(std::move(refusal)),
      m_stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ReportListener::~ReportListener() {
    Stop();
}

bool ReportListener::Start(QString& strError) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_settings.nPort);
    if (inet_pton(AF_INET, m_settings.strBindAddress.toLatin1().constData(), &address.sin_addr) !=
        1) {
        strError = u"not an IPv4 address: "_s + m_settings.strBindAddress;
        return false;
    }
    m_listen.Reset(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const int nReuse = 1;
    socklen_t nSize = sizeof address;
    if (!m_listen.IsValid() || !m_stop.IsValid() ||
        setsockopt(m_listen.Get(), SOL_SOCKET, SO_REUSEADDR, &nReuse, sizeof nReuse) != 0 ||
        bind(m_listen.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen.Get(), SOMAXCONN) != 0 ||
        getsockname(m_listen.Get(), reinterpret_cast<sockaddr*>(&address), &nSize) != 0) {
        strError = u"cannot listen on %1:%2: %3"_s.arg(m_settings.strBindAddress)
                       .arg(m_settings.nPort)
                       .arg(QString::fromLocal8Bit(strerror(errno)));
        m_listen.Reset();
        return false;
    }
    m_nPort = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void ReportListener::Stop() {
    if (m_stop.IsValid())
        eventfd_write(m_stop.Get(), 1);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    ReapWorkers(true);
    m_listen.Reset();
}

void ReportListener::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{m_listen.Get(), POLLIN, 0}, {m_stop.Get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents == 0)
            continue;
        sockaddr_in address{};
        socklen_t nSize = sizeof address;
        UniqueFd connection(accept4(m_listen.Get(), reinterpret_cast<sockaddr*>(&address), &nSize,
                                    SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!connection.IsValid())
            continue;
        const QString strPeer = PeerText(address);
        ReapWorkers(false);
        if (m_workers.size() >= size_t(m_settings.nMaxConnections)) {
            m_refusal(strPeer, u"too many connections"_s, 0);
            continue;
        }
        auto pDone = std::make_shared<std::atomic<bool>>(false);
        m_workers.push_back({std::thread([this, pDone, strPeer, fd = connection.Release()] {
                                 Serve(UniqueFd(fd), strPeer);
                                 pDone->store(true);
                             }),
                             pDone});
    }
}

void ReportListener::ReapWorkers(bool bAll) {
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (bAll || it->pDone->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

bool ReportListener::WaitFor(int nFd, short nEvents, qint64 nDeadlineMs) const {
    QDeadlineTimer deadline(nDeadlineMs);
    for (;;) {
        pollfd fds[2] = {{nFd, nEvents, 0}, {m_stop.Get(), POLLIN, 0}};
        const int nReady = poll(fds, 2, int(deadline.remainingTime()));
        if (nReady < 0 && errno == EINTR)
            continue;
        return nReady > 0 && fds[1].revents == 0;
    }
}

void ReportListener::Serve(UniqueFd connection, const QString& strPeer) {
    QByteArray request;
    QString strReason;
    char buffer[4096];
    for (QDeadlineTimer deadline(m_settings.nClientTimeoutMs); strReason.isEmpty();) {
        if (!WaitFor(connection.Get(), POLLIN, deadline.remainingTime())) {
            strReason = u"no complete request in time"_s;
            break;
        }
        const ssize_t n = recv(connection.Get(), buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            strReason = request.isEmpty() ? u"closed without a request"_s
                                          : u"closed before the end of the request"_s;
            break;
        }
        request.append(buffer, n);
        const qsizetype nEnd = request.indexOf(QByteArrayView("\0\0", 2));
        if (nEnd >= 0 && nEnd + 2 <= m_settings.nMaxRequestBytes) {
            request.truncate(nEnd + 2);
            break;
        }
        if (request.size() > m_settings.nMaxRequestBytes)
            strReason = u"request too large"_s;
    }
    if (!strReason.isEmpty()) {
        m_refusal(strPeer, strReason, request.size());
        return;
    }

    const QByteArray reply = m_handler(request, strPeer);
    qsizetype nSent = 0;
    for (QDeadlineTimer deadline(m_settings.nClientTimeoutMs); nSent < reply.size();) {
        const ssize_t n =
            send(connection.Get(), reply.constData() + nSent, reply.size() - nSent, MSG_NOSIGNAL);
        if (n > 0)
            nSent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        else if (!WaitFor(connection.Get(), POLLOUT, deadline.remainingTime()))
            break;
    }
    shutdown(connection.Get(), SHUT_WR);
}
