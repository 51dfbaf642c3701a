#include "tests/support/LocalHttpServer.h"

#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LocalHttpServer::LocalHttpServer()
    : m_pServer(std::make_unique<httplib::Server>()), m_strScheme(QStringLiteral("http")) {}

LocalHttpServer::LocalHttpServer(const QString& strCertFile, const QString& strKeyFile)
    : m_pServer(std::make_unique<httplib::SSLServer>(QFile::encodeName(strCertFile).constData(),
                                                     QFile::encodeName(strKeyFile).constData())),
      m_strScheme(QStringLiteral("https")) {}

LocalHttpServer::~LocalHttpServer() {
    {
        // The flag changes under the mutex, so a handler between checking it and going to sleep
        // cannot miss the notification. Handlers must be released before the join, which would
        // otherwise wait for them forever.
        std::lock_guard lock(m_mutex);
        m_bShuttingDown = true;
    }
    m_shutdown.notify_all();
    m_pServer->stop();
    if (m_thread.joinable())
        m_thread.join();
}

bool LocalHttpServer::Start() {
    m_nPort = m_pServer->bind_to_any_port("127.0.0.1");
    if (m_nPort <= 0)
        return false;
    m_thread = std::thread([this] { m_pServer->listen_after_bind(); });
    return true;
}

QString LocalHttpServer::Url(const QString& strPath) const {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_strScheme).arg(m_nPort).arg(strPath);
}

void LocalHttpServer::ServeEndless(const std::string& strPath, std::atomic<qint64>& nSent) {
    m_pServer->Get(strPath, [&nSent](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/zip", [&nSent](size_t, httplib::DataSink& sink) {
                const std::string block(64 * 1024, 'z');
                nSent += qint64(block.size());
                return nSent < (qint64(1) << 30) && sink.write(block.data(), block.size());
            });
    });
}

void LocalHttpServer::WaitForShutdown() {
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wakeups and returns at once if shutdown has already begun.
    m_shutdown.wait(lock, [this] { return m_bShuttingDown; });
}

RefusingPort::RefusingPort() : m_nSocket(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof(address);
    // sin_port is still zero here, so the system picks the port. m_nPort stays 0 if any step
    // fails.
    if (m_nSocket >= 0 && bind(m_nSocket, reinterpret_cast<sockaddr*>(&address), nLength) == 0 &&
        getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&address), &nLength) == 0)
        m_nPort = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    // Keeping the socket open until now reserves the port, so no other server can be given it
    // during the test.
    if (m_nSocket >= 0)
        close(m_nSocket);
}

QString RefusingPort::Url(const QString& strPath) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_nPort).arg(strPath);
}

bool MakeLocalCertificate(const QString& strDir) {
    QProcess openssl;
    openssl.setWorkingDirectory(strDir);
    // -nodes leaves the key unencrypted, so it loads without a passphrase. The subjectAltName
    // entry carries the IP address, which clients match when they connect by address.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                   QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // False if openssl cannot be started, takes over 30 seconds, crashes or returns a nonzero
    // code.
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}
