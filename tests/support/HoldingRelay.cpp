#include "tests/support/HoldingRelay.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bounds how long a thread waits before it looks at m_bStopping again.
constexpr int kPollMs = 50;

sockaddr_in Loopback(quint16 nPort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(nPort);
    return address;
}

bool SendAll(int nSocket, const char* pData, qint64 nBytes) {
    while (nBytes > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return; otherwise SIGPIPE could end the test process.
        const ssize_t nSent = ::send(nSocket, pData, size_t(nBytes), MSG_NOSIGNAL);
        if (nSent <= 0)
            return false;
        pData += nSent;
        nBytes -= nSent;
    }
    return true;
}

} // namespace

HoldingRelay::HoldingRelay(quint16 nTargetPort, qint64 nFirstBodyBytes)
    : m_nTargetPort(nTargetPort), m_nFirstBodyBytes(nFirstBodyBytes) {}

HoldingRelay::~HoldingRelay() {
    m_bStopping = true;
    if (m_nListener >= 0)
        ::shutdown(m_nListener, SHUT_RDWR);
    // The acceptor is joined before the loop over m_relays because it appends to that vector. The
    // listener is closed last, when no thread can still use its descriptor.
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread& relay : m_relays)
        relay.join();
    if (m_nListener >= 0)
        ::close(m_nListener);
}

bool HoldingRelay::Start() {
    m_nListener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system choose a free port; getsockname then reads back which one it was.
    sockaddr_in address = Loopback(0);
    socklen_t nLength = sizeof(address);
    if (m_nListener < 0 ||
        ::bind(m_nListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_nListener, 8) != 0 ||
        ::getsockname(m_nListener, reinterpret_cast<sockaddr*>(&address), &nLength) != 0)
        return false;
    m_nPort = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
    return true;
}

QString HoldingRelay::Url(const QString& strPath) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_nPort).arg(strPath);
}

void HoldingRelay::Accept() {
    while (!m_bStopping) {
        pollfd listener{m_nListener, POLLIN, 0};
        if (::poll(&listener, 1, kPollMs) <= 0)
            continue;
        const int nClient = ::accept(m_nListener, nullptr, nullptr);
        if (nClient < 0)
            continue;
        const qint64 nLimit = m_bHeld ? -1 : m_nFirstBodyBytes;
        std::lock_guard lock(m_mutex);
        m_relays.emplace_back([this, nClient, nLimit] { Relay(nClient, nLimit); });
    }
}

// nBodyLimit below 0 passes the whole response.
void HoldingRelay::Relay(int nClient, qint64 nBodyLimit) {
    const int nServer = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in target = Loopback(m_nTargetPort);
    bool bOpen = nServer >= 0 && ::connect(nServer, reinterpret_cast<const sockaddr*>(&target),
                                           sizeof(target)) == 0;
    QByteArray head; // the response up to its blank line, while it is still arriving
    bool bInBody = false;
    char buffer[64 * 1024];
    while (bOpen && !m_bStopping) {
        const bool bHolding = bInBody && nBodyLimit == 0;
        if (bHolding)
            m_bHeld = true;
        pollfd fds[2] = {{nClient, POLLIN, 0}, {nServer, short(bHolding ? 0 : POLLIN), 0}};
        if (::poll(fds, 2, kPollMs) <= 0)
            continue;
        if (fds[0].revents) {
            const ssize_t nRead = ::recv(nClient, buffer, sizeof(buffer), 0);
            bOpen = nRead > 0 && SendAll(nServer, buffer, nRead);
        }
        if (bOpen && fds[1].revents) {
            const qint64 nRoom = bInBody && nBodyLimit > 0
                                     ? qMin<qint64>(nBodyLimit, sizeof(buffer))
                                     : qint64(sizeof(buffer));
            const ssize_t nRead = ::recv(nServer, buffer, size_t(nRoom), 0);
            qint64 nPass = nRead;
            if (nRead > 0 && !bInBody) {
                head.append(buffer, nRead);
                const qsizetype nEnd = head.indexOf("\r\n\r\n");
                if (nEnd >= 0) {
                    bInBody = true;
                    const qint64 nBody = head.size() - (nEnd + 4);
                    if (nBodyLimit >= 0 && nBody > nBodyLimit)
                        nPass -= nBody - nBodyLimit; // the rest is held back for good
                    if (nBodyLimit >= 0)
                        nBodyLimit = qMax<qint64>(0, nBodyLimit - nBody);
                }
            } else if (nRead > 0 && nBodyLimit > 0) {
                nBodyLimit -= nRead;
            }
            bOpen = nRead > 0 && SendAll(nClient, buffer, nPass);
        }
    }
    ::close(nClient);
    if (nServer >= 0)
        ::close(nServer);
}
