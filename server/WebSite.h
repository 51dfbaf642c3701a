#pragma once

#include <QString>

#include <memory>
#include <thread>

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
// the product's plain pages. The catalog is read afresh for every page that shows it.
class WebSite {
public:
    explicit WebSite(WebSettings settings);
    ~WebSite();
    WebSite(const WebSite&) = delete;
    WebSite& operator=(const WebSite&) = delete;

    bool Start(QString& strError);
    quint16 Port() const { return m_nPort; }
    void Stop();

private:
    void AddRoutes();
    void ServeFile(const QString& strRelative, httplib::Response& response) const;

    const WebSettings m_settings;
    std::unique_ptr<httplib::Server> m_pServer;
    std::thread m_thread;
    quint16 m_nPort = 0;
};
