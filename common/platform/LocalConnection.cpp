/*
 * Runs a stream socket from two socket notifiers. Arriving bytes collect in m_baReceived until
 * ReadAll takes them; outgoing bytes wait in m_baQueued, with m_nQueuedSent marking how far the
 * kernel has taken them. The write notifier is on only while bytes are queued, as a writable
 * socket would otherwise wake the event loop without end. End of stream and errors go through
 * OnFailed, which closes before it emits Closed; bytes received by then can still be read.
 */
#include "common/platform/LocalConnection.h"

#include "common/platform/LocalSocketAddress.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <utility>

namespace {

constexpr qsizetype READ_CHUNK = 64 * 1024;

bool Interrupted(int nError) {
    return nError == EINTR;
}

bool WouldBlock(int nError) {
    return nError == EAGAIN || nError == EWOULDBLOCK;
}

} // namespace

LocalConnection::LocalConnection(QObject* pParent) : QObject(pParent) {
    connect(&m_readNotifier, &QSocketNotifier::activated, this, &LocalConnection::OnReadable);
    connect(&m_writeNotifier, &QSocketNotifier::activated, this, &LocalConnection::OnWritable);
}

LocalConnection::LocalConnection(UniqueFd socket, QObject* pParent) : LocalConnection(pParent) {
    Open(std::move(socket));
}

bool LocalConnection::ConnectTo(const QString& strPath, std::chrono::milliseconds wait) {
    Abort();
    const std::optional<sockaddr_un> address = LocalSocketAddress(strPath);
    if (!address)
        return false;
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsValid())
        return false;
    // A blocking connect waits for room in the listener's queue only as long as the send
    // time-out; zero would mean for ever.
    const auto micros = std::max(std::chrono::duration_cast<std::chrono::microseconds>(wait),
                                 std::chrono::microseconds(1000));
    // A wait of 2500 ms becomes 2 s and 500000 µs; zero or less has been raised to 1000 µs.
    const timeval timeout{time_t(micros.count() / 1000000), suseconds_t(micros.count() % 1000000)};
    if (setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout)) != 0)
        return false;
    int nResult = 0;
    do {
        nResult =
            ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    } while (nResult != 0 && Interrupted(errno));
    // The socket turns non-blocking only now, because the send time-out limits connect only on a
    // blocking one.
    if (nResult != 0 || fcntl(socket.Get(), F_SETFL, O_NONBLOCK) != 0)
        return false;
    Open(std::move(socket));
    return true;
}

void LocalConnection::Write(const QByteArray& baBytes) {
    if (!m_socket.IsValid() || baBytes.isEmpty())
        return;
    m_baQueued.append(baBytes);
    m_writeNotifier.setEnabled(true);
}

bool LocalConnection::Flush(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (m_socket.IsValid()) {
        if (!SendQueued()) {
            OnFailed();
            return false;
        }
        if (m_baQueued.isEmpty()) {
            m_writeNotifier.setEnabled(false);
            return true;
        }
        // Rounded up, so that a remainder of 0.4 ms polls for 1 ms instead of counting as no time
        // left.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (remaining.count() <= 0)
            return false;
        pollfd writable{m_socket.Get(), POLLOUT, 0};
        // The result is not needed: whatever ended the poll, the loop tries to send again and then
        // checks the deadline.
        poll(&writable, 1, int(remaining.count()));
    }
    return false;
}

QByteArray LocalConnection::ReadAll() {
    return std::exchange(m_baReceived, {});
}

void LocalConnection::Abort() {
    // The notifiers go off before the descriptor is closed, so neither watches a number the system
    // may hand out again.
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    m_socket.Reset();
    m_baQueued.clear();
    m_nQueuedSent = 0;
}

void LocalConnection::Open(UniqueFd socket) {
    m_socket = std::move(socket);
    m_readNotifier.setSocket(m_socket.Get());
    m_writeNotifier.setSocket(m_socket.Get());
    m_readNotifier.setEnabled(true);
}

void LocalConnection::OnReadable() {
    const qsizetype nHeld = m_baReceived.size();
    m_baReceived.resize(nHeld + READ_CHUNK);
    ssize_t nRead = 0;
    do {
        nRead = recv(m_socket.Get(), m_baReceived.data() + nHeld, size_t(READ_CHUNK), 0);
    } while (nRead < 0 && Interrupted(errno));
    // Saved here because the resize below may change errno.
    const int nError = errno;
    // Cuts the buffer back to what came: with 10 bytes held and 100 read it ends at 110, after an
    // error at 10.
    m_baReceived.resize(nHeld + std::max<qsizetype>(nRead, 0));
    if (nRead > 0)
        emit DataArrived();
    else if (nRead == 0 || !WouldBlock(nError))
        OnFailed();
}

void LocalConnection::OnWritable() {
    if (!SendQueued()) {
        OnFailed();
        return;
    }
    m_writeNotifier.setEnabled(!m_baQueued.isEmpty());
}

bool LocalConnection::SendQueued() {
    while (m_nQueuedSent < m_baQueued.size()) {
        // MSG_NOSIGNAL: a peer that has gone is a failed send, not SIGPIPE.
        const ssize_t nSent =
            send(m_socket.Get(), m_baQueued.constData() + m_nQueuedSent,
                 size_t(m_baQueued.size() - m_nQueuedSent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (nSent < 0) {
            if (Interrupted(errno))
                continue;
            // A full socket buffer is no failure; m_nQueuedSent keeps the place for the next call.
            return WouldBlock(errno);
        }
        m_nQueuedSent += nSent;
    }
    m_baQueued.clear();
    m_nQueuedSent = 0;
    return true;
}

void LocalConnection::OnFailed() {
    Abort();
    emit Closed();
}
