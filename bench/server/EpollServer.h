#pragma once

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <thread>
#include <vector>

// The limit the report side is measured against: as little as a report server can do. Each
// thread has its own listening socket on one port (SO_REUSEPORT) and its own epoll loop; a request
// is read up to its two zero bytes and answered with the reply given for its type (the byte after
// "^"), and the connection closed.
class EpollServer {
public:
    EpollServer(QHash<char, QByteArray> replies, int nThreads);
    ~EpollServer();
    quint16 Port() const { return m_nPort; }

private:
    void Loop(int nListenFd);

    const QHash<char, QByteArray> m_replies;
    std::atomic<bool> m_bStop{false};
    quint16 m_nPort = 0;
    std::vector<int> m_listenFds;
    std::vector<std::thread> m_threads;
};
