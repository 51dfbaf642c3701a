#include "server/app/JovraServer.h"

#include "common/sign/KeyPairFiles.h"
#include "server/listen/OpenFileLimit.h"
#include "server/log/LogSink.h"
#include "server/packages/PackageSigning.h"
#include "server/packages/ToolPackageCheck.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

TcpSettings TcpSettingsOf(const ServerOptions& options, quint16 nPort) {
    TcpSettings tcp;
    tcp.strBindAddress = options.strBindAddress;
    tcp.nPort = nPort;
    tcp.nMaxConnections = options.nMaxConnections;
    return tcp;
}

} // namespace

JovraServer::JovraServer(ServerOptions options, ReportLog& log)
    : m_options(std::move(options)), m_log(log), m_limitedLog(log),
      m_pSink(std::make_unique<LogSink>(log)) {}

JovraServer::~JovraServer() {
    Stop();
}

bool JovraServer::Start(QString& strError) {
    const qint64 nOpenFiles = RaiseOpenFileLimit();
    m_pCatalog =
        std::make_unique<LiveCatalog>(m_options.strCatalogDir, [this](const QString& strProblem) {
            m_log.Write({{u"catalog_problem"_s, strProblem}});
        });
    if (!m_pCatalog->Start(strError))
        return false;
    // Signed before the HTTP side starts, so that no client sees a package without its signature.
    std::optional<PackageSigning> signing;
    std::optional<MinisignPublicKey> signKey;
    if (!m_options.strSignKeyPath.isEmpty()) {
        const std::optional<MinisignSecretKey> key =
            ReadSecretKeyFile(m_options.strSignKeyPath, strError);
        if (!key)
            return false;
        signing = SignCatalogPackages(*m_pCatalog->Current(), m_options.strCatalogDir, *key);
        signKey = PublicKeyOf(*key);
    }
    WebSettings web;
    web.strCatalogDir = m_options.strCatalogDir;
    web.http.tcp = TcpSettingsOf(m_options, m_options.nHttpPort);
    web.http.nLoops = m_options.nThreads;
    web.http.nClientTimeoutMs = m_options.nClientTimeoutSeconds * 1000;
    m_pWeb = std::make_unique<WebSite>(web, *m_pCatalog, m_log, m_limitedLog);
    if (!m_pWeb->Start(strError))
        return false;
    m_strBase = m_options.strPublicBase;
    if (m_strBase.isEmpty()) {
        // A wildcard address is no address a client can reach.
        const QString strHost =
            m_options.strBindAddress == u"0.0.0.0"_s ? u"127.0.0.1"_s : m_options.strBindAddress;
        m_strBase = u"http://%1:%2"_s.arg(strHost).arg(m_pWeb->Port());
    }
    if (!OpenStore(strError)) {
        Stop();
        return false;
    }
    m_pService = std::make_unique<ReportService>(ServiceSettings{m_strBase, m_options.strCodePage},
                                                 *m_pCatalog, *m_pSink);
    ListenerSettings listener;
    listener.tcp = TcpSettingsOf(m_options, m_options.nReportPort);
    listener.nLoops = m_options.nThreads;
    listener.nClientTimeoutMs = m_options.nClientTimeoutSeconds * 1000;
    const auto refusal = [this](const QString& strPeer, const QString& strReason,
                                qsizetype nBytes) {
        m_limitedLog.Write(u"refused "_s + strReason,
                           {{u"peer"_s, strPeer}, {u"refused"_s, strReason}, {u"bytes"_s, nBytes}});
    };
    m_pListener = std::make_unique<ReportListener>(
        listener,
        [this, refusal](const QByteArray& request, const QString& strPeer,
                        ReportListener::Reply reply) {
            m_pService->Answer(
                request, strPeer,
                [&](const QString& strReason, qsizetype nBytes) {
                    refusal(strPeer, strReason, nBytes);
                },
                std::move(reply));
        },
        refusal);
    if (!m_pListener->Start(strError)) {
        Stop();
        return false;
    }
    const QString strConsoleProblem = StartConsole(signKey);
    QJsonObject listening{{u"listening"_s, m_options.strBindAddress},
                          {u"report_port"_s, ReportPort()},
                          {u"http_port"_s, HttpPort()},
                          {u"base"_s, m_strBase},
                          {u"catalog"_s, m_options.strCatalogDir},
                          {u"open_files"_s, nOpenFiles}};
    if (m_pConsole) {
        listening.insert(u"console"_s, m_options.console.strAddress);
        listening.insert(u"console_port"_s, ConsolePort());
    }
    m_log.Write(listening);
    if (!strConsoleProblem.isEmpty())
        m_log.Write({{u"console_problem"_s, strConsoleProblem}});
    if (signing) {
        for (const QString& strSigned : signing->signedFiles)
            m_log.Write({{u"signed"_s, strSigned}});
        for (const QString& strProblem : signing->problems)
            m_log.Write({{u"sign_problem"_s, strProblem}});
    }
    const QStringList problems =
        CheckToolPackages(*m_pCatalog->Current(), m_options.strCatalogDir, m_options.strCodePage);
    for (const QString& strProblem : problems)
        m_log.Write({{u"package_problem"_s, strProblem}});
    return true;
}

QString JovraServer::StartConsole(const std::optional<MinisignPublicKey>& signKey) {
    if (!m_options.console.bEnabled)
        return QString();
    // Its figures and its accounts are in the store.
    if (!m_storeLocation)
        return u"the console needs a store; it is off"_s;
    OperatorConsoleParts parts;
    parts.settings = m_options.console;
    parts.store = *m_storeLocation;
    parts.catalog = [this] { return m_pCatalog->Current(); };
    parts.strCatalogDir = m_options.strCatalogDir;
    parts.strCodePage = m_options.strCodePage;
    parts.signKey = signKey;
    m_pConsole = std::make_unique<OperatorConsole>(std::move(parts));
    QString strError;
    if (!m_pConsole->Start(strError))
        m_pConsole.reset();
    return strError;
}

bool JovraServer::OpenStore(QString& strError) {
    const std::optional<StoreLocation> location =
        ParseStoreLocation(m_options.strStoreUrl, m_options.strCatalogDir, strError);
    if (!location)
        return false;
    if (location->eKind == StoreLocation::Kind::Off)
        return true;
    StoreSettings settings;
    settings.location = *location;
    settings.strSpoolPath = DefaultSpoolPath(*location, m_options.strCatalogDir);
    settings.nRetentionDays = m_options.nRetentionDays;
    settings.problem = [&log = m_log](const QString& strProblem) {
        log.Write({{u"store_problem"_s, strProblem}});
    };
    m_pStore = ReportStore::Open(std::move(settings), strError);
    if (!m_pStore)
        return false;
    m_storeLocation = location;
    m_pSink = std::make_unique<LogSink>(m_log, m_pStore.get());
    return true;
}

void JovraServer::Stop() {
    if (m_pConsole)
        m_pConsole->Stop();
    if (m_pListener)
        m_pListener->Stop();
    if (m_pWeb)
        m_pWeb->Stop();
    // Once no connection can hand it more: it writes what it holds. The replies of those go
    // nowhere, their connections have ended.
    m_pStore.reset();
    m_limitedLog.Flush();
}

quint16 JovraServer::ReportPort() const {
    return m_pListener ? m_pListener->Port() : 0;
}

quint16 JovraServer::HttpPort() const {
    return m_pWeb ? m_pWeb->Port() : 0;
}

quint16 JovraServer::ConsolePort() const {
    return m_pConsole ? m_pConsole->Port() : 0;
}
