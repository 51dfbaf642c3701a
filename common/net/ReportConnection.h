#pragma once

#include "common/net/ReportFraming.h"
#include "common/platform/UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

struct ReportServerSettings {
    QString strAddress = QStringLiteral("127.0.0.1");
    quint16 nPort = REPORT_PORT;
    int nConnectTimeoutSeconds = 15; // 0 waits as long as the system allows
    int nReceiveTimeoutSeconds = 60;
    // A reply has ended when nothing more arrived for this long after its last byte: not every
    // server sends the zero byte or closes the connection.
    int nReplyQuietMs = 1000;
    QString strCodePage = QStringLiteral("GBK");
};

// Where the identity fields come from: the raw hardware address and the host's IPv4 text.
struct ReportIdentitySource {
    std::function<QByteArray()> fnMacAddress;
    std::function<QString()> fnHostAddress;
};
ReportIdentitySource SystemIdentity();

// The connection state of one sender of reports: its socket, its MAC cache and its host address.
// One exchange at a time; Shutdown() may be called from any thread.
class ReportConnection {
public:
    explicit ReportConnection(ReportServerSettings settings,
                              ReportIdentitySource identity = SystemIdentity());
    ReportConnection(const ReportConnection&) = delete;
    ReportConnection& operator=(const ReportConnection&) = delete;

    // Opens m_socket to the server; false when no connection could be made.
    bool ConnectReportServer();
    // Over the connection just opened: sends the request with MAC and IP ahead of the fields,
    // receives the reply and closes the socket. None when no connection is open or fewer than
    // 2 bytes came back.
    std::optional<QString> SendRequest(ReportType eType, const QStringList& fields);
    // Whether the last reply filled the type's receive limit without its zero byte, so that its
    // last part may be cut.
    bool LastReplyCut() const { return m_bLastReplyCut; }
    // Connects, then SendRequest().
    std::optional<QString> ReportExchange(ReportType eType, const QStringList& fields);

    QString GetMacText();
    QString GetHostIpText();

    // Ends the exchange in progress at once and refuses every later one.
    void Shutdown();

private:
    enum class Wait { Ready, TimedOut, Stopped };
    // A negative time-out waits as long as the system allows.
    Wait WaitFor(short nEvents, qint64 nTimeoutMs);
    bool SendAll(const QByteArray& bytes);
    QByteArray ReceiveReply(qsizetype nLimit);

    const ReportServerSettings m_settings;
    const ReportIdentitySource m_identity;
    UniqueFd m_socket;
    UniqueFd m_wake; // readable once Shutdown() was called
    std::atomic<bool> m_bShutDown{false};
    QString m_strMac;
    QString m_strHostIp;
    bool m_bLastReplyCut = false;
};
