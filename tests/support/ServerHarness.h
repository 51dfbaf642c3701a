#pragma once

#include "common/net/ReportConnection.h"
#include "common/platform/UniqueFd.h"
#include "server/app/JovraServer.h"
#include "tests/support/CatalogFolder.h"

#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// jovra-server in this process on a test catalog, at ports the system picks, logging to a file.
class ServerHarness {
public:
    explicit ServerHarness(const QString& strPublicBase = QString());
    ~ServerHarness();

    // Takes effect with the next Start.
    void SetSignKey(const QString& strPath) { m_options.strSignKeyPath = strPath; }
    ServerOptions& Options() { return m_options; }
    bool Start();
    CatalogFolder& Catalog() { return m_catalog; }
    JovraServer& Server() { return *m_pServer; }
    quint16 ReportPort() const { return m_pServer->ReportPort(); }
    quint16 HttpPort() const { return m_pServer->HttpPort(); }

    // One exchange over a new connection of the desktop's kind; MAC 0-1a-2b-c-4d-5e,
    // IP 10.20.30.40.
    std::optional<QString> Exchange(ReportType eType, const QStringList& fields) const;
    const QString& LogPath() const { return m_options.strLogPath; }
    // Every log line that holds key strKey.
    QList<QJsonObject> LogLines(const QString& strKey) const;

private:
    CatalogFolder m_catalog;
    QTemporaryDir m_logDir;
    ServerOptions m_options;
    std::unique_ptr<ReportLog> m_pLog;
    std::unique_ptr<JovraServer> m_pServer;
};

// A key pair in strDir as --keygen writes it, for SetSignKey(strDir + "/jovra.key"); the public key
// line that jovra.ini names, empty when none was made.
QByteArray MakeSigningKeys(const QString& strDir);

// A raw TCP client: sends bytes, closes its sending side when asked, and returns everything the
// server sent until it closed the connection.
QByteArray RawExchange(quint16 nPort, const QByteArray& bytes, bool bCloseSending);
// A socket connected to 127.0.0.1:nPort (invalid when that failed), which waits up to 10 s for
// each receive.
UniqueFd ConnectedSocket(quint16 nPort);
// Everything the server sends until it closes the connection.
QByteArray RawReceive(const UniqueFd& socket);
