#include "server/app/JovraServer.h"

#include "common/sign/KeyPairFiles.h"
#include "server/catalog/CatalogLoader.h"
#include "server/packages/PackageSigning.h"
#include "server/packages/ToolPackageCheck.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

JovraServer::JovraServer(ServerOptions options, ReportLog& log)
    : m_options(std::move(options)), m_log(log) {}

JovraServer::~JovraServer() {
    Stop();
}

bool JovraServer::Start(QString& strError) {
    if (!QFileInfo(m_options.strCatalogDir).isDir()) {
        strError = u"no catalog directory at "_s + m_options.strCatalogDir;
        return false;
    }
    // Signed before the HTTP side starts, so that no client sees a package without its signature.
    std::optional<PackageSigning> signing;
    if (!m_options.strSignKeyPath.isEmpty()) {
        const std::optional<MinisignSecretKey> key =
            ReadSecretKeyFile(m_options.strSignKeyPath, strError);
        if (!key)
            return false;
        signing = SignCatalogPackages(LoadCatalog(m_options.strCatalogDir), m_options.strCatalogDir,
                                      *key);
    }
    m_pWeb = std::make_unique<WebSite>(
        WebSettings{m_options.strCatalogDir, m_options.strBindAddress, m_options.nHttpPort}, m_log);
    if (!m_pWeb->Start(strError))
        return false;
    m_strBase = m_options.strPublicBase;
    if (m_strBase.isEmpty()) {
        // A wildcard address is no address a client can reach.
        const QString strHost =
            m_options.strBindAddress == u"0.0.0.0"_s ? u"127.0.0.1"_s : m_options.strBindAddress;
        m_strBase = u"http://%1:%2"_s.arg(strHost).arg(m_pWeb->Port());
    }
    m_pService = std::make_unique<ReportService>(
        ServiceSettings{m_options.strCatalogDir, m_strBase, m_options.strCodePage}, m_log);
    ListenerSettings listener;
    listener.strBindAddress = m_options.strBindAddress;
    listener.nPort = m_options.nReportPort;
    listener.nClientTimeoutMs = m_options.nClientTimeoutSeconds * 1000;
    ReportService& service = *m_pService;
    m_pListener = std::make_unique<ReportListener>(
        listener,
        [&service](const QByteArray& request, const QString& strPeer) {
            return service.Answer(request, strPeer);
        },
        [&service](const QString& strPeer, const QString& strReason, qsizetype nBytes) {
            service.Refused(strPeer, strReason, nBytes);
        });
    if (!m_pListener->Start(strError)) {
        Stop();
        return false;
    }
    m_log.Write({{u"listening"_s, m_options.strBindAddress},
                 {u"report_port"_s, ReportPort()},
                 {u"http_port"_s, HttpPort()},
                 {u"base"_s, m_strBase},
                 {u"catalog"_s, m_options.strCatalogDir}});
    if (signing) {
        for (const QString& strSigned : signing->signedFiles)
            m_log.Write({{u"signed"_s, strSigned}});
        for (const QString& strProblem : signing->problems)
            m_log.Write({{u"sign_problem"_s, strProblem}});
    }
    const QStringList problems = CheckToolPackages(LoadCatalog(m_options.strCatalogDir),
                                                   m_options.strCatalogDir, m_options.strCodePage);
    for (const QString& strProblem : problems)
        m_log.Write({{u"package_problem"_s, strProblem}});
    return true;
}

void JovraServer::Stop() {
    if (m_pListener)
        m_pListener->Stop();
    if (m_pWeb)
        m_pWeb->Stop();
}

quint16 JovraServer::ReportPort() const {
    return m_pListener ? m_pListener->Port() : 0;
}

quint16 JovraServer::HttpPort() const {
    return m_pWeb ? m_pWeb->Port() : 0;
}
