#pragma once

#include "server/console/ConsoleSettings.h"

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
    QString strSignKeyPath;      // empty: packages are served as they are
    int nMaxConnections = 20000; // open at once on each side; more wait in the listen queue
    int nThreads = 0;            // event loops of each side; 0: one a core
    QString strStoreUrl;         // empty: the SQLite file beside the catalog; "off": none
    int nRetentionDays = 400;
    int nRolloutMinOffers = 50; // a staged client halts itself once this many were offered it
    int nRolloutMaxFailPct = 5; // and more than this share of them did not adopt it
    ConsoleSettings console; // the operator console's own listener
};

struct CommandLine {
    std::optional<ServerOptions> options;
    QString strMessage; // the help text or what is wrong, when there are no options
    bool bHelp = false;
    QString strKeygenDir{}; // set: make a key pair there instead of serving
};

// The options of --config FILE's section [server] (each named as on the command line, without
// the dashes), then those of the command line, which win.
CommandLine ParseServerOptions(const QStringList& arguments);
