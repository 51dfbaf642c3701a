#pragma once

#include "server/listen/HttpExchange.h"
#include "server/listen/HttpListener.h"

#include <QString>

#include <memory>

class LiveCatalog;
class LimitedLog;
class ReportLog;

struct WebSettings {
    QString strCatalogDir;
    HttpSettings http;
};

// The HTTP side: the catalog's files under /files/, the loading page, the introduction pages and
// the product's plain pages. Pages that show the catalog take it from memory. Every file request
// is logged with its status and the body bytes sent; requests that end in an error or a time-out
// are logged within the limits of LimitedLog.
class WebSite {
public:
    WebSite(WebSettings settings, LiveCatalog& catalog, ReportLog& log, LimitedLog& limitedLog);

    bool Start(QString& strError);
    quint16 Port() const { return m_listener.Port(); }
    void Stop() { m_listener.Stop(); }

    // The reply to one request, as the listener sends it.
    HttpReply Answer(const HttpRequest& request) const;

private:
    HttpReply ServeFile(const QString& strRelative, const HttpRequest& request) const;

    const WebSettings m_settings;
    LiveCatalog& m_catalog;
    ReportLog& m_log;
    LimitedLog& m_limitedLog;
    HttpListener m_listener;
};
