#include "server/app/JovraServer.h"

#include "common/sign/KeyPairFiles.h"
#include "server/listen/OpenFileLimit.h"
#include "server/log/LogSink.h"
#include "server/packages/PackageSigning.h"
#include "server/packages/ToolPackageCheck.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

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
    if (!m_options.strSignKeyPath.isEmpty()) {
        const std::optional<MinisignSecretKey> key =
            ReadSecretKeyFile(m_options.strSignKeyPath, strError);
        if (!key)
            return false;
        signing = SignCatalogPackages(*m_pCatalog->Current(), m_options.strCatalogDir, *key);
    }
    m_pWeb = std::make_unique<WebSite>(
        WebSettings{m_options.strCatalogDir, m_options.strBindAddress, m_options.nHttpPort},
        *m_pCatalog, m_log);
    if (!m_pWeb->Start(strError))
        return false;
    m_strBase = m_options.strPublicBase;
    if (m_strBase.isEmpty()) {
        // A wildcard address is no address a client can reach.
        const QString strHost =
            m_options.strBindAddress == u"0.0.0.0"_s ? u"127.0.0.1"_s : m_options.strBindAddress;
        m_strBase = u"http://%1:%2"_s.arg(strHost).arg(m_pWeb->Port());
    }
    m_pService = std::make_unique<ReportService>(ServiceSettings{m_strBase, m_options.strCodePage},
                                                 *m_pCatalog, *m_pSink);
    ListenerSettings listener;
    listener.tcp.strBindAddress = m_options.strBindAddress;
    listener.tcp.nPort = m_options.nReportPort;
    listener.tcp.nMaxConnections = m_options.nMaxConnections;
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
    m_log.Write({{u"listening"_s, m_options.strBindAddress},
                 {u"report_port"_s, ReportPort()},
                 {u"http_port"_s, HttpPort()},
                 {u"base"_s, m_strBase},
                 {u"catalog"_s, m_options.strCatalogDir},
                 {u"open_files"_s, nOpenFiles}});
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

void JovraServer::Stop() {
    if (m_pListener)
        m_pListener->Stop();
    if (m_pWeb)
        m_pWeb->Stop();
    m_limitedLog.Flush();
}

quint16 JovraServer::ReportPort() const {
    return m_pListener ? m_pListener->Port() : 0;
}

quint16 JovraServer::HttpPort() const {
    return m_pWeb ? m_pWeb->Port() : 0;
}
