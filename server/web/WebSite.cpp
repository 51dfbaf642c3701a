#include "server/web/WebSite.h"

#include "server/catalog/LiveCatalog.h"
#include "server/log/ReportLog.h"
#include "server/web/FileResponse.h"
#include "server/web/WebPages.h"
#include "server/web/WebServer.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const char* const kHtml = "text/html; charset=utf-8";

void SendHtml(httplib::Response& response, const QString& strHtml, int nStatus = 200) {
    response.status = nStatus;
    response.set_content(strHtml.toStdString(), kHtml);
}

std::string ContentType(const QString& strPath) {
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    if (strSuffix == u"png")
        return "image/png";
    if (strSuffix == u"jpg" || strSuffix == u"jpeg")
        return "image/jpeg";
    if (strSuffix == u"zip")
        return "application/zip";
    if (strSuffix == u"htm" || strSuffix == u"html")
        return kHtml;
    if (strSuffix == u"txt")
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

// A path below files/ made of plain names only.
bool IsPlainRelativePath(const QString& strPath) {
    if (strPath.contains(u'\\'))
        return false;
    const QStringList parts = strPath.split(u'/');
    for (const QString& strPart : parts) {
        if (strPart.isEmpty() || strPart == u"." || strPart == u"..")
            return false;
    }
    return true;
}

QString QueryOf(const std::string& target) {
    const size_t nMark = target.find('?');
    return nMark == std::string::npos ? QString()
                                      : QString::fromStdString(target.substr(nMark + 1));
}

} // namespace

WebSite::WebSite(WebSettings settings, LiveCatalog& catalog, ReportLog& log)
    : m_settings(std::move(settings)), m_catalog(catalog), m_log(log),
      m_pServer(std::make_unique<WebServer>()) {
    AddRoutes();
}

WebSite::~WebSite() {
    Stop();
}

bool WebSite::Start(QString& strError) {
    const std::string host = m_settings.strBindAddress.toStdString();
    const int nPort =
        m_settings.nPort == 0
            ? m_pServer->bind_to_any_port(host)
            : (m_pServer->bind_to_port(host, m_settings.nPort) ? m_settings.nPort : -1);
    if (nPort <= 0) {
        strError = u"cannot listen on %1:%2"_s.arg(m_settings.strBindAddress).arg(m_settings.nPort);
        return false;
    }
    m_nPort = quint16(nPort);
    m_thread = std::thread([this] { m_pServer->listen_after_bind(); });
    // stop() does nothing before the server runs.
    while (!m_pServer->is_running())
        std::this_thread::yield();
    return true;
}

void WebSite::Stop() {
    if (!m_thread.joinable())
        return;
    m_pServer->stop();
    m_thread.join();
}

void WebSite::AddRoutes() {
    httplib::Server& server = *m_pServer;
    server.Get(R"(/files/(.+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   ServeFile(QString::fromStdString(request.matches[1]), request, response);
               });
    server.Get("/load/LoadingPage.htm",
               [](const httplib::Request& request, httplib::Response& response) {
                   const std::optional<QString> target = LoadingTarget(QueryOf(request.target));
                   if (target)
                       SendHtml(response, LoadingPageHtml(*target));
                   else
                       SendHtml(response, RefusedTargetHtml(), 400);
               });
    server.Get(
        "/jv_intro.php", [this](const httplib::Request& request, httplib::Response& response) {
            const qint64 nAid = QString::fromStdString(request.get_param_value("aid")).toLongLong();
            const std::optional<QString> page = IntroPageHtml(*m_catalog.Current(), nAid);
            if (page)
                SendHtml(response, *page);
            else
                SendHtml(response, MissingIntroHtml(), 404);
        });
    const auto plainPage = [&server](const char* pszPath, QString strTitle, QStringList body) {
        server.Get(pszPath, [strTitle, body](const httplib::Request&, httplib::Response& response) {
            SendHtml(response, PlainPageHtml(strTitle, body));
        });
    };
    plainPage("/", u"Jovra 游戏桌面"_s,
              {u"在一个小窗口里启动网络游戏和它们的工具、链接与网页。"_s});
    plainPage("/desk/", u"Jovra 游戏桌面"_s,
              {u"游戏桌面会自动更新游戏目录、下载工具并检查新版本。"_s,
               u"安装后在“网络游戏”中双击游戏即可打开它的工具列表。"_s});
    plainPage("/desk/jc.shtml", u"使用教程"_s,
              {u"双击游戏图标打开游戏的工具，双击工具即可运行；第一次运行时会自动下载。"_s,
               u"在图标上点击右键可以查看应用说明、打开目录或提交反馈。"_s});
    plainPage("/forum-1122-1.html", u"玩家论坛"_s,
              {u"欢迎来到玩家论坛，这里可以交流游戏心得和工具使用经验。"_s});
}

void WebSite::ServeFile(const QString& strRelative, const httplib::Request& request,
                        httplib::Response& response) const {
    const QString strPath = m_settings.strCatalogDir + u"/files/"_s + strRelative;
    QJsonObject entry = FileRequestEntry(request, strRelative);
    if (IsPlainRelativePath(strRelative) && QFileInfo(strPath).isFile() &&
        SendFile(strPath, ContentType(strPath), request, response, entry, m_log))
        return;
    SendHtml(response, PlainPageHtml(u"没有找到"_s, {u"没有这个文件。"_s}), 404);
    entry.insert(u"status"_s, 404);
    entry.insert(u"bytes"_s, qint64(response.body.size()));
    m_log.Write(entry);
}
