#pragma once

#include <QString>

#include <memory>
#include <thread>

class LiveCatalog;
class ReportLog;

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

struct WebSettings {
    QString strCatalogDir;
    QString strBindAddress = QStringLiteral("127.0.0.1");
    quint16 nPort = 0; // 0: a free port the system picks
};

// The HTTP side: the catalog's files under /files/, the loading page, the introduction pages and
// the product's plain pages. Pages that show the catalog take it from memory. Every file
// request is logged with its status and the body bytes sent.
class WebSite {
public:
    WebSite(WebSettings settings, LiveCatalog& catalog, ReportLog& log);
    ~WebSite();
    WebSite(const WebSite&) = delete;
    WebSite& operator=(const WebSite&) = delete;

    bool Start(QString& strError);
    quint16 Port() const { return m_nPort; }
    void Stop();

private:
    void AddRoutes();
    void ServeFile(const QString& strRelative, const httplib::Request& request,
                   httplib::Response& response) const;

    const WebSettings m_settings;
    LiveCatalog& m_catalog;
    ReportLog& m_log;
    std::unique_ptr<httplib::Server> m_pServer;
    std::thread m_thread;
    quint16 m_nPort = 0;
};
