#include "tests/support/ReportCaptureServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

ReportCaptureServer::ReportCaptureServer(Script script)
    : m_script(std::move(script)), m_nListen(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      m_nStop(eventfd(0, EFD_CLOEXEC)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nSize = sizeof address;
    // The port in address is 0, so bind picks a free one and getsockname reads it back; if a step
    // fails, Port() stays 0.
    if (bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(m_nListen, 16) == 0 &&
        getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &nSize) == 0)
        m_nPort = ntohs(address.sin_port);
    // Started in the body, not the initializer list, because the mutex and lists that Run uses are
    // declared after m_thread.
    m_thread = std::thread([this] { Run(); });
}

ReportCaptureServer::~ReportCaptureServer() {
    // Nothing reads the eventfd, so it stays readable and each later WaitReadable returns false
    // too. The descriptors may be closed only after the join.
    eventfd_write(m_nStop, 1);
    m_thread.join();
    close(m_nListen);
    close(m_nStop);
}

QList<QByteArray> ReportCaptureServer::WaitForRequests(int n) {
    std::unique_lock lock(m_mutex);
    // After 10 s the list may hold fewer than n requests, so the caller has to check its size.
    m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_requests.size() >= n; });
    return m_requests;
}

int ReportCaptureServer::Connections() {
    std::lock_guard lock(m_mutex);
    return m_nConnections;
}

bool ReportCaptureServer::WaitReadable(int nFd, int nTimeoutMs) {
    pollfd fds[2] = {{nFd, POLLIN, 0}, {m_nStop, POLLIN, 0}};
    // A stop wins even when nFd has data as well.
    return poll(fds, 2, nTimeoutMs) > 0 && fds[1].revents == 0;
}

QByteArray ReportCaptureServer::ReadRequest(int nFd) {
    QByteArray request;
    char buffer[4096];
    // Searching the whole request finds the zero bytes even when they arrive in separate reads. A
    // close, a stop or 10 s of silence also ends the loop, and the partial request is returned.
    while (!request.contains(QByteArrayView("\0\0", 2)) && WaitReadable(nFd, 10000)) {
        const ssize_t n = recv(nFd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, n);
    }
    return request;
}

void ReportCaptureServer::Run() {
    while (WaitReadable(m_nListen, -1)) {
        const int nFd = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (nFd < 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            ++m_nConnections;
        }
        const QByteArray request = ReadRequest(nFd);
        {
            std::lock_guard lock(m_mutex);
            m_requests << request;
        }
        m_changed.notify_all();
        if (m_script.bStall) {
            WaitReadable(m_nStop, -1);
        } else {
            const QList<QByteArray> pieces =
                m_script.fnReply ? QList<QByteArray>{m_script.fnReply(request)} : m_script.pieces;
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                // The pause lets the first piece arrive on its own.
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                send(nFd, pieces[i].constData(), pieces[i].size(), MSG_NOSIGNAL);
            }
            char cByte;
            while (m_script.bHoldOpen && WaitReadable(nFd, -1) && recv(nFd, &cByte, 1, 0) > 0) {
            }
        }
        close(nFd);
    }
}
