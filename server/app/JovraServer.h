#pragma once

#include "server/app/ServerOptions.h"
#include "server/catalog/LiveCatalog.h"
#include "server/console/OperatorConsole.h"
#include "server/listen/ReportListener.h"
#include "server/log/LimitedLog.h"
#include "server/log/ReportLog.h"
#include "server/report/ReportService.h"
#include "server/store/ReportSink.h"
#include "server/store/ReportStore.h"
#include "server/web/WebSite.h"

#include <QString>

#include <memory>

// Both sides of jovra-server on one catalog directory.
class JovraServer {
public:
    JovraServer(ServerOptions options, ReportLog& log);
    ~JovraServer();

    // The HTTP side starts first, so that replies can carry its address. Once both listen, logs
    // where, then what is wrong with the tool packages. The console starts last; when it cannot,
    // the report and HTTP sides serve on and the log says why.
    bool Start(QString& strError);
    void Stop();

    quint16 ReportPort() const;
    quint16 HttpPort() const;
    // 0 when the console is off or could not listen.
    quint16 ConsolePort() const;
    // What addresses in replies start with, without a trailing "/".
    const QString& PublicBase() const { return m_strBase; }

private:
    bool OpenStore(QString& strError);
    // What kept the console from starting, empty when it runs or is off.
    QString StartConsole(const std::optional<MinisignPublicKey>& signKey);

    const ServerOptions m_options;
    ReportLog& m_log;
    LimitedLog m_limitedLog;
    QString m_strBase;
    std::unique_ptr<ReportStore> m_pStore;
    std::unique_ptr<ReportSink> m_pSink; // the log, then the store
    std::unique_ptr<LiveCatalog> m_pCatalog;
    std::unique_ptr<WebSite> m_pWeb;
    std::unique_ptr<ReportService> m_pService;
    std::unique_ptr<ReportListener> m_pListener;
    std::optional<StoreLocation> m_storeLocation;
    std::unique_ptr<OperatorConsole> m_pConsole;
};
