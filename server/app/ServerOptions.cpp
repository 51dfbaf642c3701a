#include "server/app/ServerOptions.h"

#include "common/ini/ProfileFile.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

std::optional<quint16> PortValue(const QString& strText) {
    bool bOk = false;
    const uint nPort = strText.toUInt(&bOk);
    return bOk && nPort <= 65535 ? std::optional(quint16(nPort)) : std::nullopt;
}

// The config file's options as command-line arguments, after the program name and before the
// command line's own.
QStringList WithConfigFile(const QStringList& arguments, const QList<QCommandLineOption>& options,
                           const QCommandLineOption& config, QString& strError) {
    QCommandLineParser first;
    first.addOptions(options);
    (void)first.parse(arguments);
    if (!first.isSet(config))
        return arguments;
    const QString strPath = first.value(config);
    if (!QFileInfo(strPath).isFile()) {
        strError = u"no config file at "_s + strPath;
        return {};
    }
    const ProfileFile file(strPath);
    const ProfileFile::SectionReader section = file.ReadSection(u"server"_s);
    const QString strMissing(1, QChar(1));
    QStringList combined{arguments.value(0)};
    for (const QCommandLineOption& option : options) {
        const QString strName = option.names().constLast();
        if (option.valueName().isEmpty() || option.names() == config.names())
            continue;
        const QString strValue = section.GetString(strName, strMissing, 4096);
        if (strValue != strMissing)
            combined << u"--"_s + strName << strValue;
    }
    return combined + arguments.mid(1);
}

} // namespace

CommandLine ParseServerOptions(const QStringList& rawArguments) {
    ServerOptions options;
    QString strMessage;
    QCommandLineParser parser;
    parser.setApplicationDescription(u"The report server and package host of the Jovra desktop."_s);
    const QCommandLineOption help({u"h"_s, u"help"_s}, u"Show this help."_s);
    const QCommandLineOption catalog(u"catalog"_s, u"The catalog directory."_s, u"DIR"_s);
    const QCommandLineOption bind(u"bind"_s, u"IPv4 address to listen on."_s, u"ADDR"_s,
                                  options.strBindAddress);
    const QCommandLineOption reportPort(u"report-port"_s, u"Port of the report side; 0: any."_s,
                                        u"N"_s, QString::number(options.nReportPort));
    const QCommandLineOption httpPort(u"http-port"_s, u"Port of the HTTP side; 0: any."_s, u"N"_s,
                                      QString::number(options.nHttpPort));
    const QCommandLineOption publicBase(
        u"public-base"_s, u"Base address of the HTTP side in replies, e.g. http://host:8130."_s,
        u"URL"_s);
    const QCommandLineOption log(
        u"log"_s, u"Append the JSON log to FILE (reopened on SIGHUP); -: standard output."_s,
        u"FILE"_s);
    const QCommandLineOption codePage(u"codepage"_s, u"Code page of the report protocol."_s,
                                      u"NAME"_s, options.strCodePage);
    const QCommandLineOption timeout(u"client-timeout"_s,
                                     u"Seconds a client has to send its request."_s, u"S"_s,
                                     QString::number(options.nClientTimeoutSeconds));
    const QCommandLineOption signKey(
        u"sign-key"_s,
        u"Sign the catalog's packages at start with this minisign secret key (unencrypted)."_s,
        u"FILE"_s);
    const QCommandLineOption keygen(
        u"keygen"_s, u"Write a new key pair, jovra.key and jovra.pub, into DIR and end."_s,
        u"DIR"_s);
    const QCommandLineOption maxConnections(
        u"max-connections"_s, u"Connections open at once on each side; more wait their turn."_s,
        u"N"_s, QString::number(options.nMaxConnections));
    const QCommandLineOption threads(u"threads"_s, u"Event loops of each side; 0: one a core."_s,
                                     u"N"_s, QString::number(options.nThreads));
    const QCommandLineOption store(
        u"store"_s,
        u"Where reports are kept: sqlite:PATH (default: jovra-reports.db beside the catalog), "
        "postgresql://user@host:port/db (password from PGPASSWORD or a 0600 password file) "
        "or off."_s,
        u"URL"_s);
    // The last name is the config file's key.
    const QCommandLineOption retention({u"retention-days"_s, u"retention_days"_s},
                                       u"Days the store keeps each report before pruning it."_s,
                                       u"N"_s, QString::number(options.nRetentionDays));
    const QCommandLineOption console(
        u"console"_s,
        u"Where the operator console listens, ADDR:PORT (never the HTTP side's port), or off."_s,
        u"ADDR:PORT"_s, u"%1:%2"_s.arg(options.console.strAddress).arg(options.console.nPort));
    const QCommandLineOption consoleCert({u"console-cert"_s, u"console_cert"_s},
                                         u"The console's TLS certificate chain (PEM)."_s,
                                         u"FILE"_s);
    const QCommandLineOption consoleKey({u"console-key"_s, u"console_key"_s},
                                        u"The console's TLS private key (PEM)."_s, u"FILE"_s);
    const QCommandLineOption minOffers(
        {u"rollout-min-offers"_s, u"rollout_min_offers"_s},
        u"Desktops offered a staged client before it may halt itself."_s, u"N"_s,
        QString::number(options.nRolloutMinOffers));
    const QCommandLineOption maxFail(
        {u"rollout-max-fail-pct"_s, u"rollout_max_fail_pct"_s},
        u"Percent of those that may come back on the old client before it halts itself."_s,
        u"PERCENT"_s, QString::number(options.nRolloutMaxFailPct));
    const QCommandLineOption config(
        u"config"_s, u"Read options from section [server] of this INI file first."_s, u"FILE"_s);
    const QList<QCommandLineOption> all{
        help,      catalog, bind,        reportPort, httpPort,       publicBase, log,
        codePage,  timeout, signKey,     keygen,     maxConnections, threads,    store,
        retention, console, consoleCert, consoleKey, minOffers,      maxFail,    config};
    parser.addOptions(all);
    const QStringList arguments = WithConfigFile(rawArguments, all, config, strMessage);
    if (!strMessage.isEmpty())
        return {std::nullopt, strMessage};
    if (!parser.parse(arguments))
        return {std::nullopt, parser.errorText()};
    if (parser.isSet(help))
        return {std::nullopt, parser.helpText(), true};
    if (parser.isSet(keygen))
        return {std::nullopt, QString(), false, parser.value(keygen)};
    options.strCatalogDir = parser.value(catalog);
    options.strBindAddress = parser.value(bind);
    options.strPublicBase = parser.value(publicBase);
    while (options.strPublicBase.endsWith(u'/'))
        options.strPublicBase.chop(1);
    options.strLogPath = parser.value(log);
    options.strCodePage = parser.value(codePage);
    options.strSignKeyPath = parser.value(signKey);
    const std::optional<quint16> nReportPort = PortValue(parser.value(reportPort));
    const std::optional<quint16> nHttpPort = PortValue(parser.value(httpPort));
    bool bTimeoutOk = false;
    options.nClientTimeoutSeconds = parser.value(timeout).toInt(&bTimeoutOk);
    bool bMaxOk = false;
    options.nMaxConnections = parser.value(maxConnections).toInt(&bMaxOk);
    bool bThreadsOk = false;
    options.nThreads = parser.value(threads).toInt(&bThreadsOk);
    options.strStoreUrl = parser.value(store);
    bool bRetentionOk = false;
    options.nRetentionDays = parser.value(retention).toInt(&bRetentionOk);
    bool bMinOffersOk = false;
    options.nRolloutMinOffers = parser.value(minOffers).toInt(&bMinOffersOk);
    bool bMaxFailOk = false;
    options.nRolloutMaxFailPct = parser.value(maxFail).toInt(&bMaxFailOk);
    const std::optional<ConsoleSettings> consoleSettings =
        ParseConsoleAddress(parser.value(console));
    if (consoleSettings) {
        options.console = *consoleSettings;
        options.console.strCertPath = parser.value(consoleCert);
        options.console.strKeyPath = parser.value(consoleKey);
    }
    if (options.strCatalogDir.isEmpty())
        strMessage = u"--catalog DIR is required"_s;
    else if (!nReportPort || !nHttpPort)
        strMessage = u"a port must be a number from 0 to 65535"_s;
    else if (!bTimeoutOk || options.nClientTimeoutSeconds < 1)
        strMessage = u"--client-timeout must be a whole number of seconds, 1 or more"_s;
    else if (!bMaxOk || options.nMaxConnections < 1)
        strMessage = u"--max-connections must be a whole number, 1 or more"_s;
    else if (!bThreadsOk || options.nThreads < 0 || options.nThreads > 1024)
        strMessage = u"--threads must be a whole number from 0 to 1024"_s;
    else if (!bRetentionOk || options.nRetentionDays < 2)
        strMessage = u"--retention-days must be a whole number of days, 2 or more"_s;
    else if (!bMinOffersOk || options.nRolloutMinOffers < 1)
        strMessage = u"--rollout-min-offers must be a whole number, 1 or more"_s;
    else if (!bMaxFailOk || options.nRolloutMaxFailPct < 0 || options.nRolloutMaxFailPct > 100)
        strMessage = u"--rollout-max-fail-pct must be a whole number from 0 to 100"_s;
    else if (!options.strPublicBase.isEmpty() &&
             !QUrl(options.strPublicBase).scheme().startsWith(u"http"_s))
        strMessage = u"--public-base must be an http or https address"_s;
    else if (!consoleSettings)
        strMessage = u"--console must be ADDR:PORT with an IPv4 address, or off"_s;
    else if (options.console.strCertPath.isEmpty() != options.console.strKeyPath.isEmpty())
        strMessage = u"--console-cert and --console-key go together"_s;
    else if (options.console.bEnabled && options.console.nPort != 0 &&
             (options.console.nPort == *nHttpPort || options.console.nPort == *nReportPort))
        strMessage = u"the console needs a port of its own, not the HTTP or report side's"_s;
    if (!strMessage.isEmpty())
        return {std::nullopt, strMessage};
    options.nReportPort = *nReportPort;
    options.nHttpPort = *nHttpPort;
    return {options, QString()};
}
