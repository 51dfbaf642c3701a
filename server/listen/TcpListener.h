#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <QString>

#include <functional>
#include <memory>

#include "server/listen/EventLoops.h"

struct TcpSettings {
    QString strBindAddress = QStringLiteral("127.0.0.1");
    quint16 nPort = 0; // 0: a free port the system picks
    int nMaxConnections = 20000;
    int nBacklog = 4096;
};

// Event loops that serve one port, each accepting its own share of the connections. With
// nMaxConnections open they stop accepting, so that newcomers wait in the listen queue rather than
// being refused, and go on once one has closed.
class TcpListener {
public:
    // Runs on the connection's loop; the connection counts as open until pOpen is gone.
    using Open =
        std::function<void(boost::asio::ip::tcp::socket socket, std::shared_ptr<void> pOpen)>;

    TcpListener(TcpSettings settings, int nLoops, Open open); // nLoops 0: one a core
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds, listens and starts the loops; false with strError when the address cannot be bound.
    bool Start(QString& strError);
    quint16 Port() const { return m_nPort; }
    // Ends every connection and waits for the loops' threads.
    void Stop();

private:
    struct State;
    EventLoops m_loops;
    std::shared_ptr<State> m_pState;
    quint16 m_nPort = 0;
};

// "address:port" of a connection's peer, as the log writes it.
QString PeerText(const boost::asio::ip::tcp::socket& socket);
