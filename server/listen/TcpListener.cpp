#include "server/listen/TcpListener.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace Qt::StringLiterals;

struct TcpListener::State : std::enable_shared_from_this<State> {
    State(TcpSettings settingsIn, EventLoops& loopsIn, Open openIn)
        : settings(std::move(settingsIn)), loops(loopsIn), open(std::move(openIn)),
          acceptor(loopsIn.First()), retry(loopsIn.First()) {}

    // Only on the first loop.
    void Accept() {
        if (nOpen.load() >= settings.nMaxConnections) {
            bPaused = true;
            return;
        }
        asio::io_context& loop = loops.Next();
        acceptor.async_accept(loop, [self = shared_from_this()](boost::system::error_code error,
                                                                tcp::socket socket) {
            if (error == asio::error::operation_aborted)
                return;
            if (!error) {
                ++self->nOpen;
                std::weak_ptr<State> weak = self;
                std::shared_ptr<void> pOpen(nullptr, [weak](void*) {
                    if (const std::shared_ptr<State> state = weak.lock())
                        state->Closed();
                });
                auto executor = socket.get_executor();
                asio::post(executor,
                           [self, socket = std::move(socket), pOpen = std::move(pOpen)]() mutable {
                               self->open(std::move(socket), std::move(pOpen));
                           });
            }
            if (!error) {
                self->Accept();
                return;
            }
            // Out of files, say: the queue waits a moment rather than the loop spinning.
            self->retry.expires_after(std::chrono::milliseconds(20));
            self->retry.async_wait([self](boost::system::error_code) { self->Accept(); });
        });
    }

    // On any thread.
    void Closed() {
        if (--nOpen < settings.nMaxConnections && bPaused.load()) {
            asio::post(acceptor.get_executor(), [self = shared_from_this()] {
                if (self->bPaused.exchange(false))
                    self->Accept();
            });
        }
    }

    const TcpSettings settings;
    EventLoops& loops;
    const Open open;
    tcp::acceptor acceptor;
    asio::steady_timer retry;
    std::atomic<int> nOpen{0};
    std::atomic<bool> bPaused{false};
};

TcpListener::TcpListener(TcpSettings settings, int nLoops, Open open)
    : m_loops(nLoops),
      m_pState(std::make_shared<State>(std::move(settings), m_loops, std::move(open))) {}

TcpListener::~TcpListener() {
    Stop();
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
    tcp::acceptor& acceptor = m_pState->acceptor;
    const tcp::endpoint endpoint(address, settings.nPort);
    acceptor.open(endpoint.protocol(), error);
    if (!error)
        acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor.bind(endpoint, error);
    if (!error)
        acceptor.listen(settings.nBacklog, error);
    if (!error)
        m_nPort = acceptor.local_endpoint(error).port();
    if (error) {
        strError = u"cannot listen on %1:%2: %3"_s.arg(settings.strBindAddress)
                       .arg(settings.nPort)
                       .arg(QString::fromStdString(error.message()));
        acceptor.close(error);
        return false;
    }
    asio::post(acceptor.get_executor(), [state = m_pState] { state->Accept(); });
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
