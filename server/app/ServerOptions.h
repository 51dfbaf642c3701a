#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct ServerOptions {
    QString strCatalogDir;
    QString strBindAddress = QStringLiteral("127.0.0.1");
    quint16 nReportPort = 3130; // 0: a free port the system picks
    quint16 nHttpPort = 8130;
    QString strPublicBase; // empty: the HTTP side as started
    QString strLogPath;    // empty: standard output
    QString strCodePage = QStringLiteral("GBK");
    int nClientTimeoutSeconds = 10;
    QString strSignKeyPath; // empty: packages are served as they are
};

struct CommandLine {
    std::optional<ServerOptions> options;
    QString strMessage; // the help text or what is wrong, when there are no options
    bool bHelp = false;
    QString strKeygenDir{}; // set: make a key pair there instead of serving
};

CommandLine ParseServerOptions(const QStringList& arguments);
