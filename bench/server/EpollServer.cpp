#include "bench/server/EpollServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <unordered_map>

namespace {

int ListenOn(quint16 nPort, quint16& nBound) {
    const int nFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int nOn = 1;
    setsockopt(nFd, SOL_SOCKET, SO_REUSEPORT, &nOn, sizeof nOn);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nSize = sizeof address;
    bind(nFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    listen(nFd, 4096);
    getsockname(nFd, reinterpret_cast<sockaddr*>(&address), &nSize);
    nBound = ntohs(address.sin_port);
    return nFd;
}

} // namespace

EpollServer::EpollServer(QHash<char, QByteArray> replies, int nThreads)
    : m_replies(std::move(replies)) {
    for (int i = 0; i < nThreads; ++i)
        m_listenFds.push_back(ListenOn(m_nPort, m_nPort));
    for (const int nFd : m_listenFds)
        m_threads.emplace_back([this, nFd] { Loop(nFd); });
}

EpollServer::~EpollServer() {
    m_bStop = true;
    for (std::thread& thread : m_threads)
        thread.join();
    for (const int nFd : m_listenFds)
        close(nFd);
}

void EpollServer::Loop(int nListenFd) {
    const int nEpoll = epoll_create1(EPOLL_CLOEXEC);
    epoll_event listenEvent{EPOLLIN, {}};
    listenEvent.data.fd = nListenFd;
    epoll_ctl(nEpoll, EPOLL_CTL_ADD, nListenFd, &listenEvent);
    std::unordered_map<int, QByteArray> received;
    epoll_event events[256];
    while (!m_bStop) {
        const int nReady = epoll_wait(nEpoll, events, 256, 50);
        for (int i = 0; i < nReady; ++i) {
            const int nFd = events[i].data.fd;
            if (nFd == nListenFd) {
                for (int nConnection; (nConnection = accept4(nListenFd, nullptr, nullptr,
                                                             SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                    epoll_event event{EPOLLIN, {}};
                    event.data.fd = nConnection;
                    epoll_ctl(nEpoll, EPOLL_CTL_ADD, nConnection, &event);
                    received[nConnection];
                }
                continue;
            }
            QByteArray& request = received[nFd];
            char buffer[8192];
            ssize_t n;
            while ((n = recv(nFd, buffer, sizeof buffer, 0)) > 0)
                request.append(buffer, n);
            const bool bWhole = request.contains(QByteArrayView("\0\0", 2));
            if (!bWhole && n < 0 && errno == EAGAIN)
                continue;
            if (bWhole) {
                const QByteArray reply = m_replies.value(request.size() > 1 ? request[1] : 0);
                // Replies fit the socket's buffer: one send.
                send(nFd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
                shutdown(nFd, SHUT_WR);
            }
            received.erase(nFd);
            close(nFd);
        }
    }
    for (const auto& [nFd, request] : received)
        close(nFd);
    close(nEpoll);
}
