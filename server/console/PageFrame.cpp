#include "server/console/PageFrame.h"

#include "server/console/HtmlText.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct NavItem {
    ConsolePage ePage;
    QString strPath;
    QString strTitle;
};

const std::array<NavItem, 5>& NavItems() {
    static const std::array<NavItem, 5> items{{
        {ConsolePage::Overview, u"/"_s, u"概览"_s},
        {ConsolePage::Versions, u"/versions"_s, u"版本"_s},
        {ConsolePage::Tools, u"/tools"_s, u"工具"_s},
        {ConsolePage::Feedback, u"/feedback"_s, u"反馈"_s},
        {ConsolePage::Catalog, u"/catalog"_s, u"目录"_s},
    }};
    return items;
}

// Scripts are files the console serves: the Content-Security-Policy allows no inline script.
QString Head(const QString& strTitle, bool bCharts) {
    QString strHead = u"<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                      "<title>"_s +
                      HtmlEscape(strTitle) +
                      u" · Jovra 运营控制台</title>"
                      "<link rel=\"stylesheet\" href=\"/static/console.css\">"_s;
    if (bCharts)
        strHead += u"<script src=\"/static/chart.min.js\" defer></script>"_s;
    return strHead + u"<script src=\"/static/console.js\" defer></script></head>"_s;
}

} // namespace

QString CsrfField(const QByteArray& csrfToken) {
    return u"<input type=\"hidden\" name=\"csrf\" value=\""_s +
           HtmlEscape(QString::fromLatin1(csrfToken)) + u"\">"_s;
}

QByteArray FramedPage(ConsolePage ePage, const QString& strUser, const QByteArray& csrfToken,
                      const QString& strContent) {
    QString strTitle;
    QString strNav;
    for (const NavItem& item : NavItems()) {
        const bool bHere = item.ePage == ePage;
        if (bHere)
            strTitle = item.strTitle;
        strNav += u"<a href=\"%1\"%2>%3</a>"_s.arg(
            item.strPath, bHere ? u" class=\"here\" aria-current=\"page\""_s : QString(),
            item.strTitle);
    }
    const bool bCharts = ePage != ConsolePage::Feedback && ePage != ConsolePage::Catalog;
    return (Head(strTitle, bCharts) +
            u"<body><header><span class=\"brand\">Jovra 运营控制台</span>"
            "<nav>"_s +
            strNav + u"</nav><form method=\"post\" action=\"/logout\" class=\"logout\">"_s +
            CsrfField(csrfToken) + u"<span class=\"user\">"_s + HtmlEscape(strUser) +
            u"</span><button type=\"submit\">退出登录</button></form></header><main><h1>"_s +
            strTitle + u"</h1>"_s + strContent + u"</main></body></html>\n"_s)
        .toUtf8();
}

QByteArray LoginPage(const QByteArray& csrfToken, const QString& strError) {
    QString strPage = Head(u"登录"_s, false) +
                      u"<body class=\"login\"><main><h1>Jovra 运营控制台</h1>"
                      "<form method=\"post\" action=\"/login\">"_s +
                      CsrfField(csrfToken);
    if (!strError.isEmpty())
        strPage += u"<p class=\"error\" role=\"alert\">"_s + HtmlEscape(strError) + u"</p>"_s;
    strPage += u"<label>用户名<input name=\"user\" autocomplete=\"username\" required "
               "autofocus></label>"
               "<label>密码<input name=\"password\" type=\"password\" "
               "autocomplete=\"current-password\" required></label>"
               "<button type=\"submit\">登录</button></form></main></body></html>\n"_s;
    return strPage.toUtf8();
}
