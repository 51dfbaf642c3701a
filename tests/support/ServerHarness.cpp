#include "tests/support/ServerHarness.h"

#include "common/platform/UniqueFd.h"
#include "server/packages/ServerKeys.h"
#include "tests/support/ReportFixtures.h"

#include <QFile>
#include <QJsonDocument>

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

using namespace Qt::StringLiterals;

ServerHarness::ServerHarness(const QString& strPublicBase) {
    m_options.strCatalogDir = m_catalog.Path();
    m_options.nReportPort = 0;
    m_options.nHttpPort = 0;
    m_options.strPublicBase = strPublicBase;
    m_options.strLogPath = m_logDir.filePath(u"reports.log"_s);
    m_options.strStoreUrl = u"sqlite:"_s + m_logDir.filePath(u"reports.db"_s);
    m_options.console.bEnabled = false;
    m_options.nClientTimeoutSeconds = 1;
}

ServerHarness::~ServerHarness() {
    if (m_pServer)
        m_pServer->Stop();
}

bool ServerHarness::Start() {
    // As jovra-server's main does: a file that sendfile() sends to a client that went fails the
    // send instead of ending the test.
    std::signal(SIGPIPE, SIG_IGN);
    m_pLog = std::make_unique<ReportLog>(m_options.strLogPath);
    m_pServer = std::make_unique<JovraServer>(m_options, *m_pLog);
    QString strError;
    return m_catalog.IsValid() && m_logDir.isValid() && m_pServer->Start(strError);
}

std::optional<QString> ServerHarness::Exchange(ReportType eType, const QStringList& fields) const {
    ReportConnection connection(LocalReportServer(ReportPort()), FixedIdentity());
    return connection.ReportExchange(eType, fields);
}

QList<QJsonObject> ServerHarness::LogLines(const QString& strKey) const {
    QList<QJsonObject> lines;
    QFile file(m_options.strLogPath);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd()) {
        // A line that is not a JSON object parses to an empty one, which lacks the key and is
        // skipped.
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        if (line.contains(strKey))
            lines << line;
    }
    return lines;
}

QByteArray MakeSigningKeys(const QString& strDir) {
    QString strMessage;
    if (!MakeServerKeys(strDir, strMessage))
        return {};
    QFile file(strDir + u"/jovra.pub"_s);
    // Takes the second line: "a\nb\n" gives "b", and a file with one line gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').value(1) : QByteArray();
}

UniqueFd ConnectedSocket(quint16 nPort) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Long enough for the server's own time-out to end a stalled request first.
    const timeval timeout{10, 0};
    setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        socket.Reset();
    return socket;
}

QByteArray RawReceive(const UniqueFd& socket) {
    QByteArray reply;
    char buffer[4096];
    for (ssize_t n; (n = recv(socket.Get(), buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, n);
    return reply;
}

QByteArray RawExchange(quint16 nPort, const QByteArray& bytes, bool bCloseSending) {
    const UniqueFd socket = ConnectedSocket(nPort);
    if (!socket.IsValid())
        return "connect failed";
    if (!bytes.isEmpty())
        send(socket.Get(), bytes.constData(), bytes.size(), MSG_NOSIGNAL);
    if (bCloseSending)
        shutdown(socket.Get(), SHUT_WR);
    return RawReceive(socket);
}
