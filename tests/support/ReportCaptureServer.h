#pragma once

#include <QByteArray>
#include <QList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A real TCP server on 127.0.0.1 at a port the system picks. Each connection brings one request,
// read up to its two zero bytes, which is kept; then the scripted reply goes back and the
// connection is closed, or held until the client closes it. Connections are served one after the
// other.
class ReportCaptureServer {
public:
    struct Script {
        QList<QByteArray> pieces; // sent one after the other, with a pause between them
        bool bStall = false;      // answer nothing and hold the connection until destruction
        bool bHoldOpen = false;   // after the reply, wait for the client to close
        // When set, the reply to each request, in place of the pieces.
        std::function<QByteArray(const QByteArray& request)> fnReply = {};
    };

    explicit ReportCaptureServer(Script script);
    ~ReportCaptureServer();
    ReportCaptureServer(const ReportCaptureServer&) = delete;
    ReportCaptureServer& operator=(const ReportCaptureServer&) = delete;

    quint16 Port() const { return m_nPort; }
    // Waits until n requests have come in, or a while; then what came.
    QList<QByteArray> WaitForRequests(int n);
    int Connections();

private:
    void Run();
    QByteArray ReadRequest(int nFd);
    bool WaitReadable(int nFd, int nTimeoutMs);

    const Script m_script;
    int m_nListen = -1;
    int m_nStop = -1;
    quint16 m_nPort = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<QByteArray> m_requests;
    int m_nConnections = 0;
};
