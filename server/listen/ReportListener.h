#pragma once

#include "common/platform/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

struct ListenerSettings {
    QString strBindAddress = QStringLiteral("127.0.0.1");
    quint16 nPort = 0;            // 0: a free port the system picks
    int nClientTimeoutMs = 10000; // for a whole request to arrive, and again for the reply to go
    int nMaxConnections = 64;
    qsizetype nMaxRequestBytes = 8192;
};

// The report side's TCP server: one thread per connection, one request per connection. A request
// is read up to its two zero bytes; what the handler returns is sent and the connection closed.
class ReportListener {
public:
    // The reply to a complete request; empty closes the connection without one.
    using Handler = std::function<QByteArray(const QByteArray& request, const QString& strPeer)>;
    // A connection that brought no complete request, or was turned away.
    using Refusal =
        std::function<void(const QString& strPeer, const QString& strReason, qsizetype nBytes)>;

    ReportListener(ListenerSettings settings, Handler handler, Refusal refusal);
    ~ReportListener();
    ReportListener(const ReportListener&) = delete;
    ReportListener& operator=(const ReportListener&) = delete;

    // Binds and starts accepting; false with strError set when the address cannot be bound.
    bool Start(QString& strError);
    quint16 Port() const { return m_nPort; }
    // Ends every connection and waits for their threads.
    void Stop();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> pDone;
    };

    void AcceptLoop();
    void ReapWorkers(bool bAll);
    void Serve(UniqueFd connection, const QString& strPeer);
    bool WaitFor(int nFd, short nEvents, qint64 nDeadlineMs) const;

    const ListenerSettings m_settings;
    const Handler m_handler;
    const Refusal m_refusal;
    UniqueFd m_listen;
    UniqueFd m_stop; // readable once Stop() was called
    quint16 m_nPort = 0;
    std::thread m_acceptThread;
    std::list<Worker> m_workers; // only the accept thread and Stop() after it touch this
};
