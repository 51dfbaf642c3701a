#include "server/listen/HttpListener.h"

#include "server/listen/HttpHead.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>

#include <optional>

#include <sys/sendfile.h>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using namespace Qt::StringLiterals;

namespace {

// What one sendfile call sends at most before the loop serves others.
constexpr size_t kFileStepBytes = 1 << 20;

std::string HeadOf(const HttpReply& reply, qint64 nLength) {
    std::string head =
        "HTTP/1.1 " + std::to_string(reply.nStatus) + ' ' +
        std::string(http::obsolete_reason(http::int_to_status(unsigned(reply.nStatus)))) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + std::to_string(nLength) + "\r\nConnection: close\r\n\r\n";
    return head;
}

template <typename Settings>
class HttpSession : public std::enable_shared_from_this<HttpSession<Settings>> {
public:
    HttpSession(tcp::socket socket, std::shared_ptr<void> pOpen,
                std::shared_ptr<const Settings> pSettings)
        : m_socket(std::move(socket)), m_pOpen(std::move(pOpen)), m_pSettings(std::move(pSettings)),
          m_deadline(m_socket.get_executor()), m_strPeer(PeerText(m_socket)) {}

    ~HttpSession() {
        if (m_reply.sent)
            m_reply.sent(m_nBodySent);
    }

    void Start() {
        Expect(u"no complete request in time"_s);
        LimitHttpParser(m_parser, m_pSettings->http.nMaxHeaderBytes);
        http::async_read(m_socket, m_buffer, m_parser,
                         [self = this->shared_from_this()](boost::system::error_code error,
                                                           size_t) { self->Received(error); });
    }

private:
    // The deadline of the phase that starts, and what its end is logged as.
    void Expect(const QString& strWhat) {
        m_strExpected = strWhat;
        m_deadline.expires_after(std::chrono::milliseconds(m_pSettings->http.nClientTimeoutMs));
        m_deadline.async_wait([self = this->shared_from_this()](boost::system::error_code error) {
            if (error || self->m_bClosed)
                return;
            self->Problem(u"timed out"_s, self->m_strExpected);
            self->Close();
        });
    }

    void Problem(const QString& strKind, const QString& strWhat) {
        QJsonObject entry{{u"peer"_s, m_strPeer}, {u"http_problem"_s, strWhat}};
        if (!m_target.empty())
            entry.insert(u"target"_s,
                         QString::fromUtf8(m_target.data(), qsizetype(m_target.size())).left(200));
        m_pSettings->problem(strKind + u' ' + strWhat, entry);
    }

    void Received(boost::system::error_code error) {
        if (m_bClosed)
            return;
        if (error == http::error::header_limit) {
            Problem(u"refused"_s, u"request head too large"_s);
            SendPlain(431, "Request Header Fields Too Large");
            return;
        }
        if (error == http::error::end_of_stream && m_buffer.size() == 0) {
            Close(); // connected and closed without a request
            return;
        }
        if (error == http::error::end_of_stream || error == http::error::partial_message ||
            error == asio::error::eof || error == asio::error::connection_reset) {
            Problem(u"refused"_s, u"closed before the end of the request"_s);
            Close();
            return;
        }
        if (error) {
            Problem(u"refused"_s, u"malformed request"_s);
            SendPlain(400, "Bad Request");
            return;
        }
        const HttpRequest request = HttpRequestOf(m_parser, m_strPeer);
        m_target = request.target;
        m_bHead = request.method == "HEAD";
        Send(m_pSettings->handler(request));
    }

    void SendPlain(int nStatus, const char* pszText) {
        HttpReply reply;
        reply.nStatus = nStatus;
        reply.headers = {{"Content-Type", "text/plain"}};
        reply.body = pszText;
        Send(std::move(reply));
    }

    void Send(HttpReply reply) {
        m_reply = std::move(reply);
        const qint64 nLength = m_reply.pFile ? m_reply.nFileLength : qint64(m_reply.body.size());
        m_out = HeadOf(m_reply, nLength);
        if (!m_bHead && !m_reply.pFile) {
            m_out += m_reply.body;
            m_nBodySent = qint64(m_reply.body.size());
        }
        Expect(u"reply not taken in time"_s);
        asio::async_write(
            m_socket, asio::buffer(m_out),
            [self = this->shared_from_this()](boost::system::error_code error, size_t) {
                if (error) {
                    self->m_nBodySent = 0;
                    self->Close();
                } else if (self->m_reply.pFile && !self->m_bHead) {
                    self->m_socket.native_non_blocking(true);
                    self->SendFile();
                } else {
                    self->Finish();
                }
            });
    }

    void SendFile() {
        if (m_bClosed)
            return;
        const qint64 nLeft = m_reply.nFileLength - m_nBodySent;
        if (nLeft <= 0) {
            Finish();
            return;
        }
        off_t nOffset = off_t(m_reply.nFileOffset + m_nBodySent);
        const ssize_t n = ::sendfile(m_socket.native_handle(), m_reply.pFile->Get(), &nOffset,
                                     std::min(size_t(nLeft), kFileStepBytes));
        if (n > 0) {
            m_nBodySent += n;
            Expect(u"reply not taken in time"_s);
            asio::post(m_socket.get_executor(),
                       [self = this->shared_from_this()] { self->SendFile(); });
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            m_socket.async_wait(tcp::socket::wait_write,
                                [self = this->shared_from_this()](boost::system::error_code error) {
                                    if (error)
                                        self->Close();
                                    else
                                        self->SendFile();
                                });
        } else {
            Close(); // the file shrank, or the peer went
        }
    }

    void Finish() {
        boost::system::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_send, ignored);
        Close();
    }

    void Close() {
        if (m_bClosed)
            return;
        m_bClosed = true;
        boost::system::error_code ignored;
        m_deadline.cancel();
        m_socket.close(ignored);
    }

    tcp::socket m_socket;
    const std::shared_ptr<void> m_pOpen;
    const std::shared_ptr<const Settings> m_pSettings;
    asio::steady_timer m_deadline;
    const QString m_strPeer;
    QString m_strExpected;
    boost::beast::flat_buffer m_buffer;
    HttpHeadParser m_parser;
    std::string m_target;
    bool m_bHead = false;
    HttpReply m_reply;
    std::string m_out;
    qint64 m_nBodySent = 0;
    bool m_bClosed = false;
};

} // namespace

HttpListener::HttpListener(HttpSettings settings, Handler handler, Problem problem)
    : TcpListener(settings.tcp, settings.nLoops,
                  [pSettings = std::make_shared<const Settings>(
                       Settings{settings, std::move(handler), std::move(problem)})](
                      tcp::socket socket, std::shared_ptr<void> pOpen) {
                      std::make_shared<HttpSession<Settings>>(std::move(socket), std::move(pOpen),
                                                              pSettings)
                          ->Start();
                  }) {}
