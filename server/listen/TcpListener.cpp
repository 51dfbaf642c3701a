#include "server/listen/TcpListener.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace Qt::StringLiterals;

namespace {

using ReusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

} // namespace

// Each loop accepts on a listening socket of its own on the one port (SO_REUSEPORT): a connection
// stays on the loop that the kernel gave it to, with no handing over between threads.
// Handlers hold the state by a plain pointer: they run only while the loops do, and the state goes
// before the loops, whose teardown destroys the handlers left.
struct TcpListener::State : std::enable_shared_from_this<State> {
    struct Acceptor {
        explicit Acceptor(asio::io_context& loop) : acceptor(loop), retry(loop) {}
        tcp::acceptor acceptor;
        asio::steady_timer retry;
        std::atomic<bool> bPaused{false};
    };

    State(TcpSettings settingsIn, EventLoops& loops, Open openIn)
        : settings(std::move(settingsIn)), open(std::move(openIn)) {
        for (size_t i = 0; i < loops.Count(); ++i)
            acceptors.push_back(std::make_unique<Acceptor>(loops.At(i)));
    }

    // On the acceptor's loop.
    void Accept(size_t nIndex) {
        Acceptor& acceptor = *acceptors[nIndex];
        if (nOpen.load() >= settings.nMaxConnections) {
            acceptor.bPaused = true;
            // A connection that closed meanwhile found it not yet paused.
            if (nOpen.load() < settings.nMaxConnections && acceptor.bPaused.exchange(false))
                Accept(nIndex);
            return;
        }
        acceptor.acceptor.async_accept([self = this, nIndex](boost::system::error_code error,
                                                             tcp::socket socket) {
            if (error == asio::error::operation_aborted)
                return;
            if (!error) {
                ++self->nOpen;
                std::weak_ptr<State> weak = self->weak_from_this();
                self->open(std::move(socket), std::shared_ptr<void>(nullptr, [weak](void*) {
                               if (const std::shared_ptr<State> state = weak.lock())
                                   state->Closed();
                           }));
                self->Accept(nIndex);
                return;
            }
            // Out of files, say: the queue waits a moment rather than the loop spinning.
            asio::steady_timer& retry = self->acceptors[nIndex]->retry;
            retry.expires_after(std::chrono::milliseconds(20));
            retry.async_wait([self, nIndex](boost::system::error_code) { self->Accept(nIndex); });
        });
    }

    // On any thread.
    void Closed() {
        if (--nOpen >= settings.nMaxConnections)
            return;
        for (size_t i = 0; i < acceptors.size(); ++i) {
            if (acceptors[i]->bPaused.exchange(false))
                asio::post(acceptors[i]->acceptor.get_executor(), [this, i] { Accept(i); });
        }
    }

    const TcpSettings settings;
    const Open open;
    std::vector<std::unique_ptr<Acceptor>> acceptors;
    std::atomic<int> nOpen{0};
};

TcpListener::TcpListener(TcpSettings settings, int nLoops, Open open)
    : m_loops(nLoops),
      m_pState(std::make_shared<State>(std::move(settings), m_loops, std::move(open))) {}

TcpListener::~TcpListener() {
    Stop();
    m_pState.reset();
}

void TcpListener::Stop() {
    m_loops.Stop();
}

bool TcpListener::Start(QString& strError) {
    const TcpSettings& settings = m_pState->settings;
    boost::system::error_code error;
    const asio::ip::address_v4 address =
        asio::ip::make_address_v4(settings.strBindAddress.toStdString(), error);
    if (error) {
        strError = u"not an IPv4 address: "_s + settings.strBindAddress;
        return false;
    }
    tcp::endpoint endpoint(address, settings.nPort);
    // A port that something else holds, another jovra-server among them, is refused: the
    // listening sockets below would share it with another that allows sharing.
    if (settings.nPort != 0) {
        tcp::acceptor probe(m_loops.At(0));
        probe.open(endpoint.protocol(), error);
        if (!error)
            probe.set_option(tcp::acceptor::reuse_address(true), error);
        if (!error)
            probe.bind(endpoint, error);
    }
    for (auto& pAcceptor : m_pState->acceptors) {
        tcp::acceptor& acceptor = pAcceptor->acceptor;
        if (!error)
            acceptor.open(endpoint.protocol(), error);
        if (!error)
            acceptor.set_option(tcp::acceptor::reuse_address(true), error);
        if (!error)
            acceptor.set_option(ReusePort(true), error);
        if (!error)
            acceptor.bind(endpoint, error);
        if (!error)
            acceptor.listen(settings.nBacklog, error);
        if (!error)
            endpoint.port(acceptor.local_endpoint(error).port());
    }
    if (error) {
        strError = u"cannot listen on %1:%2: %3"_s.arg(settings.strBindAddress)
                       .arg(settings.nPort)
                       .arg(QString::fromStdString(error.message()));
        for (auto& pAcceptor : m_pState->acceptors) {
            boost::system::error_code ignored;
            pAcceptor->acceptor.close(ignored);
        }
        return false;
    }
    m_nPort = endpoint.port();
    for (size_t i = 0; i < m_pState->acceptors.size(); ++i)
        asio::post(m_pState->acceptors[i]->acceptor.get_executor(),
                   [state = m_pState.get(), i] { state->Accept(i); });
    m_loops.Start();
    return true;
}

QString PeerText(const tcp::socket& socket) {
    boost::system::error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    return error ? u"?"_s
                 : QString::fromStdString(peer.address().to_string()) + u':' +
                       QString::number(peer.port());
}
