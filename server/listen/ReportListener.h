#pragma once

#include "server/listen/TcpListener.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

struct ListenerSettings {
    TcpSettings tcp;
    int nLoops = 0;               // 0: one a core
    int nClientTimeoutMs = 10000; // for a whole request to arrive, and again for the reply to go
    qsizetype nMaxRequestBytes = 8192;
};

// The report side's TCP server on event loops, one request per connection. A request is read up
// to its two zero bytes within the time-out; the handler's reply, which may come later from any
// thread, is sent within the time-out again and the connection closed.
class ReportListener : public TcpListener {
public:
    // Sends the reply; empty closes the connection without one.
    using Reply = std::function<void(QByteArray reply)>;
    using Handler = std::function<void(const QByteArray& request, const QString& strPeer, Reply)>;
    // A connection that brought no complete request.
    using Refusal =
        std::function<void(const QString& strPeer, const QString& strReason, qsizetype nBytes)>;

    ReportListener(ListenerSettings settings, Handler handler, Refusal refusal);
    // Replies that come after this are dropped.
    ~ReportListener();

private:
    // Open while replies may still reach the loops.
    struct ReplyGate {
        std::mutex mutex;
        bool bOpen = true;
    };
    struct Settings {
        ListenerSettings listener;
        Handler handler;
        Refusal refusal;
        std::shared_ptr<ReplyGate> pGate;
    };

    ReportListener(ListenerSettings settings, Handler handler, Refusal refusal,
                   std::shared_ptr<ReplyGate> pGate);

    const std::shared_ptr<ReplyGate> m_pGate;
};
