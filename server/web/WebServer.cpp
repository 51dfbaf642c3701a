#include "server/web/WebServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kTimeoutMs = 5000;
constexpr size_t kMaxLine = 8192;

void AddressOf(int nFd, bool bPeer, std::string& ip, int& nPort) {
    sockaddr_storage address{};
    socklen_t nSize = sizeof address;
    auto* pAddress = reinterpret_cast<sockaddr*>(&address);
    if ((bPeer ? getpeername(nFd, pAddress, &nSize) : getsockname(nFd, pAddress, &nSize)) != 0 ||
        address.ss_family != AF_INET)
        return;
    const auto* pIpv4 = reinterpret_cast<const sockaddr_in*>(&address);
    char szAddress[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &pIpv4->sin_addr, szAddress, sizeof szAddress);
    ip = szAddress;
    nPort = ntohs(pIpv4->sin_port);
}

bool Ready(int nFd, short nEvents) {
    pollfd fd{nFd, nEvents, 0};
    return poll(&fd, 1, kTimeoutMs) > 0;
}

// The request line with every "?" after the first in its target written as "%3F".
std::string EscapeLaterQueryMarks(const std::string& line) {
    const size_t nStart = line.find(' ');
    if (nStart == std::string::npos)
        return line;
    const size_t nEnd = line.find(' ', nStart + 1);
    const size_t nFirst = line.find('?', nStart + 1);
    if (nEnd == std::string::npos || nFirst == std::string::npos || nFirst > nEnd)
        return line;
    std::string escaped = line.substr(0, nFirst + 1);
    for (size_t i = nFirst + 1; i < nEnd; ++i)
        escaped += line[i] == '?' ? std::string("%3F") : std::string(1, line[i]);
    return escaped + line.substr(nEnd);
}

// A socket whose request line is rewritten on its way in.
class RewritingStream : public httplib::Stream {
public:
    explicit RewritingStream(int nFd) : m_nFd(nFd) {}

    const std::string& Target() const { return m_target; }

    bool is_readable() const override { return m_nNext < m_head.size() || Ready(m_nFd, POLLIN); }
    bool is_writable() const override { return Ready(m_nFd, POLLOUT); }

    ssize_t read(char* ptr, size_t size) override {
        if (!m_bHeadRead)
            ReadRequestLine();
        if (m_nNext < m_head.size()) {
            const size_t n = std::min(size, m_head.size() - m_nNext);
            m_head.copy(ptr, n, m_nNext);
            m_nNext += n;
            return ssize_t(n);
        }
        return is_readable() ? ::recv(m_nFd, ptr, size, 0) : -1;
    }

    ssize_t write(const char* ptr, size_t size) override {
        return is_writable() ? ::send(m_nFd, ptr, size, MSG_NOSIGNAL) : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        AddressOf(m_nFd, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        AddressOf(m_nFd, false, ip, port);
    }
    socket_t socket() const override { return m_nFd; }

private:
    void ReadRequestLine() {
        m_bHeadRead = true;
        char c = 0;
        while (m_head.size() < kMaxLine && Ready(m_nFd, POLLIN) && ::recv(m_nFd, &c, 1, 0) == 1) {
            m_head += c;
            if (c == '\n')
                break;
        }
        const size_t nStart = m_head.find(' ');
        const size_t nEnd = m_head.find(' ', nStart == std::string::npos ? 0 : nStart + 1);
        if (nStart != std::string::npos && nEnd != std::string::npos)
            m_target = m_head.substr(nStart + 1, nEnd - nStart - 1);
        m_head = EscapeLaterQueryMarks(m_head);
    }

    const int m_nFd;
    bool m_bHeadRead = false;
    std::string m_head;
    size_t m_nNext = 0;
    std::string m_target;
};

} // namespace

bool WebServer::process_and_close_socket(socket_t sock) {
    RewritingStream stream(sock);
    bool bClosed = false;
    const bool bOk = process_request(stream, true, bClosed, [&stream](httplib::Request& request) {
        request.target = stream.Target();
        request.ranges.clear();
    });
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return bOk;
}
