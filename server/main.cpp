#include "server/app/JovraServer.h"
#include "server/app/ServerOptions.h"
#include "server/packages/ServerKeys.h"

#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
    int nSignal = 0;
    sigwait(&stopSignals, &nSignal);
    server.Stop();
    return 0;
}
