#include "bench/server/LoadClient.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

qint64 NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

sockaddr_in Loopback(quint16 nPort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

struct Exchange {
    int nFd = -1;
    qsizetype nSent = 0;
    qint64 nReceived = 0;
    qint64 nStartUs = 0;
};

// One event loop's share of the exchanges.
class LoadLoop {
public:
    LoadLoop(quint16 nPort, const QByteArray& request, int nConnections, bool bRepeat)
        : m_address(Loopback(nPort)), m_request(request), m_exchanges(size_t(nConnections)),
          m_bRepeat(bRepeat), m_nEpoll(epoll_create1(EPOLL_CLOEXEC)) {}
    ~LoadLoop() {
        for (Exchange& exchange : m_exchanges)
            if (exchange.nFd >= 0)
                close(exchange.nFd);
        close(m_nEpoll);
    }

    void Run(qint64 nEndUs, LoadResult& result) {
        for (size_t i = 0; i < m_exchanges.size(); ++i)
            Begin(i, result);
        epoll_event events[256];
        for (qint64 nNow = NowUs(); nNow < nEndUs && m_nOpen > 0; nNow = NowUs()) {
            const int nReady =
                epoll_wait(m_nEpoll, events, 256, int(std::max<qint64>(1, (nEndUs - nNow) / 1000)));
            for (int i = 0; i < nReady; ++i)
                Handle(size_t(events[i].data.u64), events[i].events, nEndUs, result);
        }
        result.nUnanswered += m_nOpen;
    }

private:
    void Begin(size_t nIndex, LoadResult& result) {
        Exchange& exchange = m_exchanges[nIndex];
        exchange =
            Exchange{socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), 0, 0, NowUs()};
        const int nNoDelay = 1;
        setsockopt(exchange.nFd, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof nNoDelay);
        if (connect(exchange.nFd, reinterpret_cast<const sockaddr*>(&m_address),
                    sizeof m_address) != 0 &&
            errno != EINPROGRESS) {
            ++result.nFailed;
            close(exchange.nFd);
            exchange.nFd = -1;
            return;
        }
        epoll_event event{EPOLLOUT | EPOLLIN, {}};
        event.data.u64 = nIndex;
        epoll_ctl(m_nEpoll, EPOLL_CTL_ADD, exchange.nFd, &event);
        ++m_nOpen;
    }

    void Handle(size_t nIndex, uint32_t nEvents, qint64 nEndUs, LoadResult& result) {
        Exchange& exchange = m_exchanges[nIndex];
        if ((nEvents & EPOLLOUT) && exchange.nSent < m_request.size()) {
            const ssize_t n = send(exchange.nFd, m_request.constData() + exchange.nSent,
                                   size_t(m_request.size() - exchange.nSent), MSG_NOSIGNAL);
            if (n > 0)
                exchange.nSent += n;
            if (exchange.nSent == m_request.size()) {
                epoll_event event{EPOLLIN, {}};
                event.data.u64 = nIndex;
                epoll_ctl(m_nEpoll, EPOLL_CTL_MOD, exchange.nFd, &event);
            }
            if (n < 0 && errno != EAGAIN) {
                Finish(nIndex, false, nEndUs, result);
                return;
            }
        }
        if (!(nEvents & (EPOLLIN | EPOLLERR | EPOLLHUP)))
            return;
        char buffer[65536];
        for (;;) {
            const ssize_t n = recv(exchange.nFd, buffer, sizeof buffer, 0);
            if (n > 0) {
                exchange.nReceived += n;
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                return;
            Finish(nIndex, n == 0 && exchange.nReceived > 0, nEndUs, result);
            return;
        }
    }

    void Finish(size_t nIndex, bool bAnswered, qint64 nEndUs, LoadResult& result) {
        Exchange& exchange = m_exchanges[nIndex];
        close(exchange.nFd);
        exchange.nFd = -1;
        --m_nOpen;
        if (bAnswered) {
            ++result.nAnswered;
            result.latenciesUs << NowUs() - exchange.nStartUs;
        } else {
            ++result.nFailed;
        }
        if (m_bRepeat && NowUs() < nEndUs)
            Begin(nIndex, result);
    }

    const sockaddr_in m_address;
    const QByteArray m_request;
    std::vector<Exchange> m_exchanges;
    const bool m_bRepeat;
    const int m_nEpoll;
    int m_nOpen = 0;
};

LoadResult RunLoops(quint16 nPort, const QByteArray& request, int nConnections, int nDurationMs,
                    int nThreads, bool bRepeat) {
    nThreads = std::max(1, std::min(nThreads, nConnections));
    std::vector<LoadResult> results(static_cast<size_t>(nThreads));
    std::vector<std::thread> threads;
    const qint64 nStartUs = NowUs();
    const qint64 nEndUs = nStartUs + qint64(nDurationMs) * 1000;
    for (int i = 0; i < nThreads; ++i) {
        const int nShare = nConnections / nThreads + (i < nConnections % nThreads ? 1 : 0);
        threads.emplace_back([&, i, nShare] {
            LoadLoop loop(nPort, request, nShare, bRepeat);
            loop.Run(nEndUs, results[size_t(i)]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    LoadResult total;
    total.dSeconds = double(std::min(NowUs(), nEndUs) - nStartUs) / 1e6;
    for (const LoadResult& result : results) {
        total.nAnswered += result.nAnswered;
        total.nFailed += result.nFailed;
        total.nUnanswered += result.nUnanswered;
        total.latenciesUs += result.latenciesUs;
    }
    return total;
}

} // namespace

qint64 LoadResult::PercentileUs(double dShare) const {
    if (latenciesUs.isEmpty())
        return -1;
    QList<qint64> sorted = latenciesUs;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, qsizetype(dShare * double(sorted.size())))];
}

LoadResult RunLoad(quint16 nPort, const QByteArray& request, int nConnections, int nDurationMs,
                   int nThreads) {
    return RunLoops(nPort, request, nConnections, nDurationMs, nThreads, true);
}

LoadResult RunBurst(quint16 nPort, const QByteArray& request, int nConnections, int nWaitMs) {
    return RunLoops(nPort, request, nConnections, nWaitMs, 1, false);
}

int ConnectTo(quint16 nPort, int nReceiveBuffer) {
    const int nFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nReceiveBuffer > 0)
        setsockopt(nFd, SOL_SOCKET, SO_RCVBUF, &nReceiveBuffer, sizeof nReceiveBuffer);
    const timeval timeout{10, 0};
    setsockopt(nFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const sockaddr_in address = Loopback(nPort);
    connect(nFd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return nFd;
}

qint64 TimedExchange(quint16 nPort, const QByteArray& request, QByteArray* pReply) {
    const qint64 nStartUs = NowUs();
    const int nFd = ConnectTo(nPort);
    QByteArray reply;
    if (send(nFd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char buffer[65536];
        for (ssize_t n; (n = recv(nFd, buffer, sizeof buffer, 0)) > 0;)
            reply.append(buffer, n);
    }
    close(nFd);
    if (pReply)
        *pReply = reply;
    return reply.isEmpty() ? -1 : NowUs() - nStartUs;
}
