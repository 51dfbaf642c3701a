#include "bench/store/ReportLoad.h"

#include "common/net/ReportFraming.h"
#include "server/store/StoreDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// One exchange: true when the reply's zero byte came.
bool Exchange(quint16 nPort, const QByteArray& request) {
    const int nFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{10, 0};
    ::setsockopt(nFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    bool bReplied = false;
    if (::connect(nFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(nFd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) ==
            ssize_t(request.size())) {
        char buffer[256];
        ssize_t nRead = 0;
        while (!bReplied && (nRead = ::recv(nFd, buffer, sizeof buffer, 0)) > 0)
            bReplied = memchr(buffer, 0, size_t(nRead)) != nullptr;
    }
    ::close(nFd);
    return bReplied;
}

} // namespace

ReportLoad::ReportLoad(quint16 nPort, int nConnections) : m_nPort(nPort), m_ids(nConnections) {
    for (int i = 0; i < nConnections; ++i)
        m_threads.emplace_back([this, i] { Send(i); });
}

ReportLoad::~ReportLoad() {
    Stop();
}

void ReportLoad::Stop() {
    m_bStop = true;
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

QSet<QString> ReportLoad::AcknowledgedIds() const {
    QSet<QString> ids;
    for (const std::vector<QString>& threadIds : m_ids)
        for (const QString& strId : threadIds)
            ids.insert(strId);
    return ids;
}

void ReportLoad::Send(int nThread) {
    const QByteArray mac =
        QByteArray("\x00\x1a\x2b", 3) + char(nThread >> 8) + char(nThread) + '\x01';
    QString strMac;
    for (char c : mac)
        strMac += (strMac.isEmpty() ? u""_s : u"-"_s) + QString::number(uchar(c), 16);
    const QString strRun = QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
    for (qint64 n = 0; !m_bStop; ++n) {
        const QString strId = u"id-%1-%2-%3"_s.arg(strRun).arg(nThread).arg(n);
        const QByteArray request =
            BuildRequest(ReportType::Startup, {strMac, u"10.1.2.3"_s, strId, u"1"_s}, u"GBK"_s);
        if (Exchange(m_nPort, request)) {
            m_ids[nThread].push_back(strId);
            ++m_nAcknowledged;
        }
    }
}

QSet<QString> StoredIds(const QString& strStoreUrl) {
    QSet<QString> ids;
    QString strError;
    const std::optional<StoreLocation> location = ParseStoreLocation(strStoreUrl, {}, strError);
    std::optional<StoreDatabase> store = StoreDatabase::Open(*location, strError);
    if (!store)
        return ids;
    QSqlQuery query = store->Run(u"SELECT fields FROM reports WHERE request = 'startup'"_s);
    while (query.next())
        ids.insert(QJsonDocument::fromJson(query.value(0).toString().toUtf8())
                       .object()
                       .value(u"time"_s)
                       .toString());
    return ids;
}

QSet<QString> LoggedIds(const QString& strLogPath) {
    QSet<QString> ids;
    QFile file(strLogPath);
    if (!file.open(QIODevice::ReadOnly))
        return ids;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(u"request"_s) == u"startup"_s)
            ids.insert(entry.value(u"time"_s).toString());
    }
    return ids;
}
