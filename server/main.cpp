#include "server/app/JovraServer.h"
#include "server/app/ServerOptions.h"
#include "server/app/StatsCommand.h"
#include "server/app/UserCommandLine.h"
#include "server/guard/RolloutGuard.h"
#include "server/packages/ServerKeys.h"
#include "server/publish/PublishCommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>
#include <memory>

namespace {

// With a store, a staged client halts itself when its desktops come back on the old version.
std::unique_ptr<RolloutGuard> StartRolloutGuard(const ServerOptions& options, ReportLog& log) {
    QString strError;
    const std::optional<StoreLocation> store =
        ParseStoreLocation(options.strStoreUrl, options.strCatalogDir, strError);
    if (!store || store->eKind == StoreLocation::Kind::Off)
        return nullptr;
    auto pGuard = std::make_unique<RolloutGuard>(
        RolloutGuardSettings{options.strCatalogDir,
                             *store,
                             {options.nRolloutMinOffers, options.nRolloutMaxFailPct},
                             60,
                             {},
                             [&log](const QJsonObject& line) { log.Write(line); }});
    pGuard->Start();
    return pGuard;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QStringLiteral("stats"))
        return RunStatsCommand(app.arguments().mid(1));
    if (app.arguments().value(1) == QStringLiteral("user"))
        return RunUserCommandLine(app.arguments());
    if (app.arguments().value(1) == QStringLiteral("publish")) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        return RunPublish(app.arguments().mid(2), out, err);
    }
    const CommandLine commandLine = ParseServerOptions(app.arguments());
    if (!commandLine.strKeygenDir.isEmpty()) {
        QString strMessage;
        const bool bMade = MakeServerKeys(commandLine.strKeygenDir, strMessage);
        QTextStream(bMade ? stdout : stderr) << strMessage << '\n';
        return bMade ? 0 : 1;
    }
    if (!commandLine.options) {
        QTextStream(commandLine.bHelp ? stdout : stderr) << commandLine.strMessage << '\n';
        return commandLine.bHelp ? 0 : 2;
    }
    const std::optional<ServerOptions>& options = commandLine.options;

    // Every thread started from here on leaves these signals to sigwait() below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    ReportLog log(options->strLogPath);
    if (!log.IsOpen()) {
        QTextStream(stderr) << "cannot open the log " << options->strLogPath << '\n';
        return 1;
    }
    JovraServer server(*options, log);
    QString strError;
    if (!server.Start(strError)) {
        QTextStream(stderr) << strError << '\n';
        return 1;
    }
    const std::unique_ptr<RolloutGuard> pGuard = StartRolloutGuard(*options, log);
    // SIGHUP: the log was rotated.
    for (int nSignal = SIGHUP; nSignal == SIGHUP;) {
        sigwait(&stopSignals, &nSignal);
        if (nSignal == SIGHUP)
            log.Reopen();
    }
    server.Stop();
    return 0;
}
