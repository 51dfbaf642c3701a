#include "server/web/WebSite.h"

#include "server/catalog/LiveCatalog.h"
#include "server/log/LimitedLog.h"
#include "server/log/ReportLog.h"
#include "server/web/FileResponse.h"
#include "server/web/WebPages.h"

#include <QByteArray>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const char* const kHtml = "text/html; charset=utf-8";

HttpReply Html(const QString& strHtml, int nStatus = 200) {
    HttpReply reply;
    reply.nStatus = nStatus;
    reply.headers = {{"Content-Type", kHtml}};
    reply.body = strHtml.toStdString();
    return reply;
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
    if (strPath.contains(u'\\') || strPath.contains(QChar(0)))
        return false;
    const QStringList parts = strPath.split(u'/');
    for (const QString& strPart : parts) {
        if (strPart.isEmpty() || strPart == u"." || strPart == u"..")
            return false;
    }
    return true;
}

QString Decoded(std::string_view text) {
    return QString::fromUtf8(
        QByteArray::fromPercentEncoding(QByteArray(text.data(), qsizetype(text.size()))));
}

// The value of a query's parameter, decoded; empty when it is missing.
QString QueryValue(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const size_t nEnd = query.find('&');
        const std::string_view pair = query.substr(0, nEnd);
        const size_t nEquals = pair.find('=');
        if (pair.substr(0, nEquals) == name)
            return nEquals == std::string_view::npos ? QString()
                                                     : Decoded(pair.substr(nEquals + 1));
        query = nEnd == std::string_view::npos ? std::string_view() : query.substr(nEnd + 1);
    }
    return {};
}

struct PlainPage {
    const char* pszPath;
    QString strTitle;
    QStringList body;
};

const QList<PlainPage>& PlainPages() {
    static const QList<PlainPage> pages{
        {"/", u"Jovra 游戏桌面"_s, {u"在一个小窗口里启动网络游戏和它们的工具、链接与网页。"_s}},
        {"/desk/",
         u"Jovra 游戏桌面"_s,
         {u"游戏桌面会自动更新游戏目录、下载工具并检查新版本。"_s,
          u"安装后在“网络游戏”中双击游戏即可打开它的工具列表。"_s}},
        {"/desk/jc.shtml",
         u"使用教程"_s,
         {u"双击游戏图标打开游戏的工具，双击工具即可运行；第一次运行时会自动下载。"_s,
          u"在图标上点击右键可以查看应用说明、打开目录或提交反馈。"_s}},
        {"/forum-1122-1.html",
         u"玩家论坛"_s,
         {u"欢迎来到玩家论坛，这里可以交流游戏心得和工具使用经验。"_s}},
    };
    return pages;
}

} // namespace

WebSite::WebSite(WebSettings settings, LiveCatalog& catalog, ReportLog& log, LimitedLog& limitedLog)
    : m_settings(std::move(settings)), m_catalog(catalog), m_log(log), m_limitedLog(limitedLog),
      m_listener(
          m_settings.http, [this](const HttpRequest& request) { return Answer(request); },
          [this](const QString& strKind, QJsonObject entry) {
              m_limitedLog.Write(strKind, std::move(entry));
          }) {}

bool WebSite::Start(QString& strError) {
    return m_listener.Start(strError);
}

HttpReply WebSite::Answer(const HttpRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") {
        m_limitedLog.Write(u"http 405"_s, {{u"peer"_s, request.strPeer},
                                           {u"http_problem"_s, u"method not allowed"_s}});
        HttpReply reply;
        reply.nStatus = 405;
        reply.headers = {{"Allow", "GET, HEAD"}};
        return reply;
    }
    const std::string_view target(request.target);
    const size_t nMark = target.find('?');
    const std::string_view rawPath = target.substr(0, nMark);
    const std::string_view query =
        nMark == std::string_view::npos ? std::string_view() : target.substr(nMark + 1);
    const QString strPath = Decoded(rawPath);

    if (strPath.startsWith(u"/files/"_s) && strPath.size() > 7)
        return ServeFile(strPath.mid(7), request);
    if (strPath == u"/load/LoadingPage.htm"_s) {
        const std::optional<QString> loadTarget =
            LoadingTarget(QString::fromUtf8(query.data(), qsizetype(query.size())));
        return loadTarget ? Html(LoadingPageHtml(*loadTarget)) : Html(RefusedTargetHtml(), 400);
    }
    if (strPath == u"/jv_intro.php"_s) {
        const std::optional<QString> page =
            IntroPageHtml(*m_catalog.Current(), QueryValue(query, "aid").toLongLong());
        return page ? Html(*page) : Html(MissingIntroHtml(), 404);
    }
    for (const PlainPage& page : PlainPages()) {
        if (strPath == QLatin1StringView(page.pszPath))
            return Html(PlainPageHtml(page.strTitle, page.body));
    }
    m_limitedLog.Write(
        u"http 404"_s,
        {{u"peer"_s, request.strPeer},
         {u"http_problem"_s, u"no such page"_s},
         {u"target"_s, QString::fromUtf8(rawPath.data(), qsizetype(rawPath.size())).left(200)}});
    HttpReply reply;
    reply.nStatus = 404;
    return reply;
}

HttpReply WebSite::ServeFile(const QString& strRelative, const HttpRequest& request) const {
    const QString strPath = m_settings.strCatalogDir + u"/files/"_s + strRelative;
    QJsonObject entry = FileRequestEntry(request, strRelative);
    if (IsPlainRelativePath(strRelative)) {
        std::optional<HttpReply> reply =
            FileReply(strPath, ContentType(strPath), request, entry, m_log);
        if (reply)
            return std::move(*reply);
    }
    HttpReply reply = Html(PlainPageHtml(u"没有找到"_s, {u"没有这个文件。"_s}), 404);
    entry.insert(u"status"_s, 404);
    entry.insert(u"bytes"_s, qint64(reply.body.size()));
    // Anyone can ask for missing files as often as they like.
    entry.insert(u"peer"_s, request.strPeer);
    m_limitedLog.Write(u"http 404"_s, entry);
    return reply;
}
