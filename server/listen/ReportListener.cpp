#include "server/listen/ReportListener.h"

#include "server/listen/ReportFrame.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace Qt::StringLiterals;

namespace {

template <typename Settings>
class ReportSession : public std::enable_shared_from_this<ReportSession<Settings>> {
public:
    ReportSession(tcp::socket socket, std::shared_ptr<void> pOpen,
                  std::shared_ptr<const Settings> pSettings)
        : m_socket(std::move(socket)), m_pOpen(std::move(pOpen)), m_pSettings(std::move(pSettings)),
          m_deadline(m_socket.get_executor()), m_strPeer(PeerText(m_socket)) {}

    void Start() {
        StartDeadline();
        Read();
    }

private:
    void StartDeadline() {
        m_deadline.expires_after(std::chrono::milliseconds(m_pSettings->listener.nClientTimeoutMs));
        m_deadline.async_wait([self = this->shared_from_this()](boost::system::error_code error) {
            if (error)
                return;
            if (self->m_ePhase == Phase::Reading)
                self->Refuse(u"no complete request in time"_s);
            else if (self->m_ePhase == Phase::Recording)
                self->Refuse(u"request not recorded in time"_s);
            self->Close();
        });
    }

    void Read() {
        m_socket.async_read_some(
            asio::buffer(m_buffer),
            [self = this->shared_from_this()](boost::system::error_code error, size_t nRead) {
                self->Received(error, nRead);
            });
    }

    void Received(boost::system::error_code error, size_t nRead) {
        if (m_bClosed)
            return;
        if (error) {
            Refuse(m_request.isEmpty() ? u"closed without a request"_s
                                       : u"closed before the end of the request"_s);
            Close();
            return;
        }
        m_request.append(m_buffer.data(), qsizetype(nRead));
        const qsizetype nEnd = ReportRequestEnd(m_request, m_pSettings->listener.nMaxRequestBytes);
        if (nEnd > 0) {
            m_request.truncate(nEnd);
            Answer();
        } else if (nEnd < 0) {
            Refuse(u"request too large"_s);
            Close();
        } else {
            Read();
        }
    }

    void Answer() {
        m_ePhase = Phase::Recording;
        std::weak_ptr<ReportSession> weak = this->shared_from_this();
        // The reply may come from another thread, after this connection has timed out.
        auto executor = m_socket.get_executor();
        m_pSettings->handler(m_request, m_strPeer,
                             [weak, executor, pGate = m_pSettings->pGate](QByteArray reply) {
                                 std::lock_guard lock(pGate->mutex);
                                 if (!pGate->bOpen)
                                     return; // the loops are gone with the listener
                                 asio::post(executor, [weak, reply = std::move(reply)]() mutable {
                                     if (const std::shared_ptr<ReportSession> self = weak.lock())
                                         self->Send(std::move(reply));
                                 });
                             });
    }

    // The request deadline still runs: a record not kept within it ends the connection.
    void Send(QByteArray reply) {
        if (m_bClosed)
            return;
        if (reply.isEmpty()) {
            Close();
            return;
        }
        m_reply = std::move(reply);
        m_ePhase = Phase::Sending;
        StartDeadline();
        asio::async_write(m_socket, asio::buffer(m_reply.constData(), size_t(m_reply.size())),
                          [self = this->shared_from_this()](boost::system::error_code, size_t) {
                              boost::system::error_code ignored;
                              self->m_socket.shutdown(tcp::socket::shutdown_send, ignored);
                              self->Close();
                          });
    }

    void Refuse(const QString& strReason) {
        m_pSettings->refusal(m_strPeer, strReason, m_request.size());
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
    std::array<char, 4096> m_buffer;
    QByteArray m_request;
    QByteArray m_reply;
    enum class Phase { Reading, Recording, Sending };
    Phase m_ePhase = Phase::Reading;
    bool m_bClosed = false;
};

} // namespace

ReportListener::ReportListener(ListenerSettings settings, Handler handler, Refusal refusal)
    : ReportListener(std::move(settings), std::move(handler), std::move(refusal),
                     std::make_shared<ReplyGate>()) {}

ReportListener::ReportListener(ListenerSettings settings, Handler handler, Refusal refusal,
                               std::shared_ptr<ReplyGate> pGate)
    : TcpListener(settings.tcp, settings.nLoops,
                  [pSettings = std::make_shared<const Settings>(
                       Settings{settings, std::move(handler), std::move(refusal), pGate})](
                      tcp::socket socket, std::shared_ptr<void> pOpen) {
                      std::make_shared<ReportSession<Settings>>(std::move(socket), std::move(pOpen),
                                                                pSettings)
                          ->Start();
                  }),
      m_pGate(std::move(pGate)) {}

ReportListener::~ReportListener() {
    std::lock_guard lock(m_pGate->mutex);
    m_pGate->bOpen = false;
}
