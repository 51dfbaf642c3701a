/*
 * Carries one request and its reply over a non-blocking TCP socket: connect, send, collect the
 * reply, close. Waiting for the socket goes through WaitFor, which polls it together with an
 * eventfd, so that Shutdown() from another thread ends the wait. A connection serves one
 * SendRequest, so ConnectReportServer must come before each; ReportExchange does both.
 */
#include "common/net/ReportConnection.h"

#include "common/net/ReportIdentity.h"
#include "common/platform/NetworkIdentity.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

namespace {

// Starts connecting to the first IPv4 address found and tries no other. An invalid descriptor
// means failure; with bInProgress set the caller still has to wait for the outcome.
UniqueFd ConnectingSocket(const ReportServerSettings& settings, bool& bInProgress) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* pResults = nullptr;
    const QByteArray host = settings.strAddress.toUtf8();
    const QByteArray port = QByteArray::number(settings.nPort);
    if (getaddrinfo(host.constData(), port.constData(), &hints, &pResults) != 0)
        return UniqueFd();
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    bool bStarted = false;
    if (socket.IsValid()) {
        bStarted = ::connect(socket.Get(), pResults->ai_addr, pResults->ai_addrlen) == 0;
        // errno has to be read before freeaddrinfo, which may change it.
        bInProgress = !bStarted && errno == EINPROGRESS;
    }
    freeaddrinfo(pResults);
    return bStarted || bInProgress ? std::move(socket) : UniqueFd();
}

// 0 seconds wait as long as the system allows.
qint64 Milliseconds(int nSeconds) {
    return nSeconds > 0 ? nSeconds * 1000LL : -1;
}

} // namespace

ReportIdentitySource SystemIdentity() {
    return {AdapterMacAddress, HostAddressText};
}

ReportConnection::ReportConnection(ReportServerSettings settings, ReportIdentitySource identity)
    : m_settings(std::move(settings)), m_identity(std::move(identity)),
      m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

bool ReportConnection::ConnectReportServer() {
    m_socket.Reset();
    if (m_bShutDown.load())
        return false;
    bool bInProgress = false;
    m_socket = ConnectingSocket(m_settings, bInProgress);
    if (!m_socket.IsValid())
        return false;
    if (bInProgress) {
        int nError = 0;
        socklen_t nSize = sizeof nError;
        // A failed connect makes the socket writable too, so only SO_ERROR tells whether the
        // connection stands.
        if (WaitFor(POLLOUT, Milliseconds(m_settings.nConnectTimeoutSeconds)) != Wait::Ready ||
            getsockopt(m_socket.Get(), SOL_SOCKET, SO_ERROR, &nError, &nSize) != 0 || nError != 0) {
            m_socket.Reset();
            return false;
        }
    }
    return true;
}

std::optional<QString> ReportConnection::SendRequest(ReportType eType, const QStringList& fields) {
    if (!m_socket.IsValid())
        return std::nullopt;
    // MAC and IP count towards the type's nFields: an order request has 3, so the caller passes
    // one. Any other count gives an empty request, nothing is sent and the result is none.
    const QByteArray request = BuildRequest(
        eType, QStringList{GetMacText(), GetHostIpText()} + fields, m_settings.strCodePage);
    const qsizetype nLimit = LayoutOf(eType).nReplyLimit;
    QByteArray reply;
    if (!request.isEmpty() && SendAll(request))
        reply = ReceiveReply(nLimit);
    m_socket.Reset();
    m_bLastReplyCut = reply.size() >= nLimit && !reply.contains('\0');
    return DecodeReply(reply, m_settings.strCodePage);
}

std::optional<QString> ReportConnection::ReportExchange(ReportType eType,
                                                        const QStringList& fields) {
    if (!ConnectReportServer())
        return std::nullopt;
    return SendRequest(eType, fields);
}

// Asks the source once. FormatMacText never returns an empty text, so even a missing address is
// cached, as zeros.
QString ReportConnection::GetMacText() {
    if (m_strMac.isEmpty())
        m_strMac = FormatMacText(m_identity.fnMacAddress());
    return m_strMac;
}

// Unlike the MAC, the address is asked for again on each call, so a change shows in the next
// request.
QString ReportConnection::GetHostIpText() {
    m_strHostIp = m_identity.fnHostAddress();
    return m_strHostIp;
}

void ReportConnection::Shutdown() {
    m_bShutDown.store(true);
    // The counter is never read back, so the descriptor stays readable and later waits end at once
    // as well.
    eventfd_write(m_wake.Get(), 1);
}

ReportConnection::Wait ReportConnection::WaitFor(short nEvents, qint64 nTimeoutMs) {
    // One deadline spans the whole loop, so a poll interrupted by a signal resumes with the time
    // left, not with a full time-out.
    QDeadlineTimer deadline(nTimeoutMs);
    pollfd fds[2] = {{m_socket.Get(), nEvents, 0}, {m_wake.Get(), POLLIN, 0}};
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        const int nReady = poll(fds, 2, deadline.isForever() ? -1 : int(deadline.remainingTime()));
        // Tested before readiness, so a shutdown wins even when the socket has data.
        if (m_bShutDown.load() || fds[1].revents != 0)
            return Wait::Stopped;
        // Ready also covers an error or hang-up on the socket; the caller's next socket call
        // reports it.
        if (nReady > 0)
            return Wait::Ready;
        if (nReady == 0)
            return Wait::TimedOut;
        if (errno != EINTR)
            return Wait::Stopped;
    }
}

bool ReportConnection::SendAll(const QByteArray& bytes) {
    qsizetype nSent = 0;
    while (nSent < bytes.size()) {
        // MSG_NOSIGNAL turns a connection closed by the server into an error instead of a SIGPIPE
        // that would end the process. A call may take only part of the bytes, so the next one goes
        // on from nSent.
        const ssize_t n =
            ::send(m_socket.Get(), bytes.constData() + nSent, bytes.size() - nSent, MSG_NOSIGNAL);
        if (n > 0) {
            nSent += n;
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        } else if (WaitFor(POLLOUT, Milliseconds(m_settings.nReceiveTimeoutSeconds)) !=
                   Wait::Ready) {
            return false;
        }
    }
    return true;
}

// The reply ends at its zero byte, when the server closes the connection, at the limit, or when
// the server has gone quiet after sending something; one receive call may return only a part.
QByteArray ReportConnection::ReceiveReply(qsizetype nLimit) {
    QByteArray reply;
    char buffer[16384];
    while (reply.size() < nLimit) {
        // The first byte may take the long receive time-out; once something has arrived, only the
        // short quiet time applies.
        const Wait wait =
            WaitFor(POLLIN, reply.isEmpty() ? Milliseconds(m_settings.nReceiveTimeoutSeconds)
                                            : qint64(m_settings.nReplyQuietMs));
        // A stop throws away what has arrived, whereas a time-out keeps it as the reply.
        if (wait == Wait::Stopped)
            return {};
        if (wait == Wait::TimedOut)
            break;
        // Asking for no more than the remainder keeps the reply from exceeding nLimit.
        const ssize_t n = ::recv(m_socket.Get(), buffer,
                                 std::min<qsizetype>(sizeof buffer, nLimit - reply.size()), 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            break;
        reply.append(buffer, n);
        // Bytes behind the zero byte in the same chunk stay in the reply; DecodeReply cuts them
        // off.
        if (memchr(buffer, 0, size_t(n)))
            break;
    }
    return reply;
}
