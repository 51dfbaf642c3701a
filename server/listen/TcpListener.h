#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <QString>

#include <functional>
#include <memory>

class EventLoops;

struct TcpSettings {
    QString strBindAddress = QStringLiteral("127.0.0.1");
    quint16 nPort = 0; // 0: a free port the system picks
    int nMaxConnections = 20000;
    int nBacklog = 4096;
};

// Accepts connections on the first loop and hands each to a loop in turn. With nMaxConnections
// open it stops accepting, so that newcomers wait in the listen queue rather than being refused,
// and goes on once one has closed.
class TcpListener {
public:
    // Runs on the connection's loop; the connection counts as open until pOpen is gone.
    using Open =
        std::function<void(boost::asio::ip::tcp::socket socket, std::shared_ptr<void> pOpen)>;

    TcpListener(TcpSettings settings, EventLoops& loops, Open open);
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds and listens; accepting starts with the loops.
    bool Listen(QString& strError);
    quint16 Port() const { return m_nPort; }

private:
    struct State;
    std::shared_ptr<State> m_pState;
    quint16 m_nPort = 0;
};

// "address:port" of a connection's peer, as the log writes it.
QString PeerText(const boost::asio::ip::tcp::socket& socket);
