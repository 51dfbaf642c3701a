#include "server/console/ConsoleListener.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::chrono::seconds kPhaseLimit{30};
constexpr std::uint64_t kBodyLimit = 64 * 1024;
constexpr std::uint32_t kHeaderLimit = 16 * 1024;

QByteArray Bytes(beast::string_view text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

template <class Stream> class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    Connection(Stream stream, const ConsoleListener::Handler& handler, QString strPeer)
        : m_stream(std::move(stream)), m_handler(handler), m_strPeer(std::move(strPeer)) {}

    void Start() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Read();
        } else {
            beast::get_lowest_layer(m_stream).expires_after(kPhaseLimit);
            m_stream.async_handshake(asio::ssl::stream_base::server,
                                     [self = this->shared_from_this()](beast::error_code error) {
                                         if (!error)
                                             self->Read();
                                     });
        }
    }

private:
    void Read() {
        m_parser.emplace();
        m_parser->body_limit(kBodyLimit);
        m_parser->header_limit(kHeaderLimit);
        beast::get_lowest_layer(m_stream).expires_after(kPhaseLimit);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                             self->Answer(error);
                         });
    }

    void Answer(beast::error_code error) {
        if (error) {
            Close();
            return;
        }
        const http::request<http::string_body>& in = m_parser->get();
        ConsoleRequest request;
        request.method = Bytes(in.method_string());
        request.target = Bytes(in.target());
        request.cookie = Bytes(in[http::field::cookie]);
        request.authorization = Bytes(in[http::field::authorization]);
        request.contentType = Bytes(in[http::field::content_type]);
        request.body = QByteArray::fromStdString(in.body());
        request.strPeer = m_strPeer;
        const ConsoleResponse answer = m_handler(request);

        m_response = {};
        m_response.version(in.version());
        m_response.result(http::status(answer.nStatus));
        m_response.set(http::field::content_type, beast::string_view(answer.contentType.constData(),
                                                                     answer.contentType.size()));
        for (const auto& [name, value] : answer.headers)
            m_response.insert(beast::string_view(name.constData(), name.size()),
                              beast::string_view(value.constData(), value.size()));
        m_response.body() = answer.body.toStdString();
        m_response.keep_alive(in.keep_alive());
        m_response.prepare_payload();
        beast::get_lowest_layer(m_stream).expires_after(kPhaseLimit);
        http::async_write(m_stream, m_response,
                          [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                              if (error || !self->m_response.keep_alive())
                                  self->Close();
                              else
                                  self->Read();
                          });
    }

    void Close() {
        beast::error_code ignored;
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        } else {
            beast::get_lowest_layer(m_stream).expires_after(kPhaseLimit);
            m_stream.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        }
    }

    Stream m_stream;
    const ConsoleListener::Handler& m_handler;
    const QString m_strPeer;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::response<http::string_body> m_response;
};

} // namespace

struct ConsoleListener::Loop {
    // Before the loop, so that connections still queued on it go first.
    std::optional<asio::ssl::context> tls;
    asio::io_context context{1};
    tcp::acceptor acceptor{context};
    std::thread thread;
    const ConsoleListener::Handler* pHandler = nullptr;

    void Accept() {
        acceptor.async_accept(asio::make_strand(context),
                              [this](beast::error_code error, tcp::socket socket) {
                                  if (error == asio::error::operation_aborted)
                                      return;
                                  if (!error)
                                      Serve(std::move(socket));
                                  Accept();
                              });
    }

    void Serve(tcp::socket socket) {
        beast::error_code error;
        const tcp::endpoint peer = socket.remote_endpoint(error);
        if (error)
            return;
        const QString strPeer = QString::fromStdString(peer.address().to_string());
        if (tls) {
            std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(
                beast::ssl_stream<beast::tcp_stream>(beast::tcp_stream(std::move(socket)), *tls),
                *pHandler, strPeer)
                ->Start();
        } else {
            std::make_shared<Connection<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)),
                                                            *pHandler, strPeer)
                ->Start();
        }
    }
};

ConsoleListener::ConsoleListener(ConsoleSettings settings, Handler handler,
                                 std::function<void()> atEnd)
    : m_settings(std::move(settings)), m_handler(std::move(handler)), m_atEnd(std::move(atEnd)) {}

ConsoleListener::~ConsoleListener() {
    Stop();
}

bool ConsoleListener::Start(QString& strError) {
    auto pLoop = std::make_unique<Loop>();
    pLoop->pHandler = &m_handler;
    beast::error_code error;
    try {
        if (m_settings.UsesTls()) {
            pLoop->tls.emplace(asio::ssl::context::tls_server);
            pLoop->tls->set_options(asio::ssl::context::default_workarounds |
                                    asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                                    asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
            pLoop->tls->use_certificate_chain_file(m_settings.strCertPath.toStdString());
            pLoop->tls->use_private_key_file(m_settings.strKeyPath.toStdString(),
                                             asio::ssl::context::pem);
        }
    } catch (const boost::system::system_error& failure) {
        strError = QStringLiteral("the console's certificate or key cannot be used: %1")
                       .arg(QString::fromStdString(failure.what()));
        return false;
    }
    const tcp::endpoint endpoint(asio::ip::make_address(m_settings.strAddress.toStdString(), error),
                                 m_settings.nPort);
    if (!error)
        pLoop->acceptor.open(endpoint.protocol(), error);
    if (!error)
        pLoop->acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error)
        pLoop->acceptor.bind(endpoint, error);
    if (!error)
        pLoop->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        strError = QStringLiteral("the console cannot listen on %1:%2: %3")
                       .arg(m_settings.strAddress)
                       .arg(m_settings.nPort)
                       .arg(QString::fromStdString(error.message()));
        return false;
    }
    pLoop->Accept();
    Loop& loop = *pLoop;
    pLoop->thread = std::thread([&loop] { loop.context.run(); });
    m_pLoop = std::move(pLoop);
    return true;
}

void ConsoleListener::Stop() {
    if (!m_pLoop)
        return;
    Loop& loop = *m_pLoop;
    asio::post(loop.context, [this, &loop] {
        if (m_atEnd)
            m_atEnd();
        loop.context.stop();
    });
    loop.thread.join();
    m_pLoop.reset();
}

quint16 ConsoleListener::Port() const {
    beast::error_code error;
    return m_pLoop ? m_pLoop->acceptor.local_endpoint(error).port() : 0;
}
