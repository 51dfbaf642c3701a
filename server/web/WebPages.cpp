#include "server/web/WebPages.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString Page(const QString& strTitle, const QString& strHead, const QString& strBody) {
    return u"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"_s + strHead + u"<title>"_s +
           strTitle.toHtmlEscaped() + u"</title></head>\n<body>\n"_s + strBody +
           u"</body></html>\n"_s;
}

QString TypeText(int nType) {
    switch (nType) {
    case 188:
    case 190:
        return u"网页"_s;
    case 189:
        return u"网址"_s;
    default:
        return u"工具"_s;
    }
}

} // namespace

std::optional<QString> LoadingTarget(QStringView rawQuery) {
    if (!rawQuery.startsWith(u"q="))
        return std::nullopt;
    // Escapes in the address are its own: they stay as they came.
    QString strTarget = rawQuery.mid(2).trimmed().toString();
    if (!strTarget.startsWith(u"http://"_s, Qt::CaseInsensitive) &&
        !strTarget.startsWith(u"https://"_s, Qt::CaseInsensitive))
        strTarget.prepend(u"http://"_s);
    const QUrl url(strTarget);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

QString LoadingPageHtml(const QString& strTarget) {
    const QString strEscaped = strTarget.toHtmlEscaped();
    return Page(u"正在加载"_s,
                u"<meta http-equiv=\"refresh\" content=\"0;url="_s + strEscaped + u"\">"_s,
                u"<p>正在加载，请稍候……</p>\n<p><a href=\""_s + strEscaped +
                    u"\">如果页面没有打开，请点击这里。</a></p>\n"_s);
}

QString RefusedTargetHtml() {
    return PlainPageHtml(u"无法打开"_s, {u"这个地址无法打开。"_s});
}

std::optional<QString> IntroPageHtml(const CatalogSnapshot& snapshot, qint64 nAid) {
    const qint64 nRest = nAid % 100;
    if (nAid > 100000 && (nRest == 11 || nRest == 22 || nRest == 33 || nRest == 44)) {
        const CatalogGame* pGame = snapshot.FindGame(int(nAid / 100));
        if (!pGame)
            return std::nullopt;
        return PlainPageHtml(pGame->strTitle, {pGame->strInfo});
    }
    const CatalogTool* pTool = nAid > 0 && nAid <= 100000 ? snapshot.FindTool(int(nAid)) : nullptr;
    if (!pTool)
        return std::nullopt;
    QStringList paragraphs{pTool->strInfo};
    if (!pTool->strVersion.isEmpty())
        paragraphs << u"版本："_s + pTool->strVersion;
    paragraphs << u"类型："_s + TypeText(pTool->nType);
    if (const CatalogGame* pGame = snapshot.FindGame(pTool->nGameId))
        paragraphs << u"所属游戏："_s + pGame->strTitle;
    return PlainPageHtml(pTool->strTitle, paragraphs);
}

QString MissingIntroHtml() {
    return PlainPageHtml(u"应用说明"_s, {u"没有找到这个应用的说明。"_s});
}

QString PlainPageHtml(const QString& strTitle, const QStringList& paragraphs) {
    QString strBody = u"<h1>"_s + strTitle.toHtmlEscaped() + u"</h1>\n"_s;
    for (const QString& strParagraph : paragraphs)
        strBody += u"<p>"_s + strParagraph.toHtmlEscaped() + u"</p>\n"_s;
    return Page(strTitle, QString(), strBody);
}
