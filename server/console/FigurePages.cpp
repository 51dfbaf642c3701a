#include "server/console/FigurePages.h"

#include "server/console/CatalogPage.h"
#include "server/console/HtmlText.h"
#include "server/console/PageParts.h"
#include "server/console/ZhFormat.h"

using namespace Qt::StringLiterals;

namespace {

QString Figure(const QString& strId, const QString& strLabel, qint64 nValue) {
    return u"<div class=\"figure\"><span class=\"label\">%1</span><span class=\"value\" "
           "id=\"%2\">%3</span></div>"_s.arg(strLabel, strId, ZhNumber(nValue));
}

} // namespace

QString ToolName(const QString& strToolId, const CatalogSnapshot& catalog) {
    bool bOk = false;
    const CatalogTool* pTool = catalog.FindTool(strToolId.toInt(&bOk));
    return bOk && pTool ? u"%1 (%2)"_s.arg(pTool->strTitle, strToolId) : strToolId;
}

QString OverviewContent(const ActiveDesktops& active, int nDays) {
    const QString strApi = u"/api/overview?days=%1"_s.arg(nDays);
    return u"<section class=\"figures\">"_s +
           Figure(u"active-today"_s, u"今日活跃桌面"_s, active.nToday) +
           Figure(u"active-7"_s, u"近 7 天活跃桌面"_s, active.nDays7) +
           Figure(u"active-30"_s, u"近 30 天活跃桌面"_s, active.nDays30) + u"</section>"_s +
           DaysChoice(u"/"_s, nDays, {30, 90}) +
           ChartCanvas(u"chart-starts"_s, u"starts"_s, strApi, u"每日启动次数"_s) +
           ChartCanvas(u"chart-new"_s, u"new_desktops"_s, strApi, u"每日新桌面"_s);
}

QString VersionsContent(const QList<ClientOffer>& offers, const CatalogSnapshot& catalog) {
    QString strContent;
    if (catalog.client)
        strContent +=
            u"<p class=\"published\">"_s + HtmlEscape(ClientRolloutText(catalog)) + u"</p>"_s;
    strContent += ChartCanvas(u"chart-versions"_s, u"versions"_s, u"/api/versions"_s,
                              u"在用的客户端版本（桌面数）"_s);
    QList<QStringList> rows;
    for (const ClientOffer& offer : offers) {
        rows << QStringList{offer.strVersion,
                            offer.strSerTime,
                            ZhDateTime(QDateTime::fromMSecsSinceEpoch(offer.nFirstOfferedAt)),
                            ZhNumber(offer.nOffered),
                            ZhNumber(offer.nAdopted),
                            ZhNumber(offer.nNotAdoptedAfter24h)};
    }
    return strContent + u"<h2>已发布客户端的升级情况</h2>"_s +
           HtmlTable({u"版本"_s, u"sertime"_s, u"首次提示"_s, u"已提示桌面"_s, u"已升级"_s,
                      u"24 小时后仍未升级"_s},
                     rows);
}

QString ToolsContent(const QList<ToolFigures>& top, const CatalogSnapshot& catalog, int nDays) {
    const QString strApi = u"/api/tools?days=%1"_s.arg(nDays);
    QList<QStringList> rows;
    for (const ToolFigures& tool : top)
        rows << QStringList{ToolName(QString::number(tool.nTool), catalog), ZhNumber(tool.nRuns)};
    return DaysChoice(u"/tools"_s, nDays, {30, 90}) +
           ChartCanvas(u"chart-top-tools"_s, u"top"_s, strApi, u"运行最多的工具（前 20 名）"_s) +
           ChartCanvas(u"chart-tool-days"_s, u"per_day"_s, strApi, u"每日工具运行次数"_s) +
           HtmlTable({u"工具"_s, u"运行次数"_s}, rows);
}
