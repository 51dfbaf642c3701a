#include "server/console/PageParts.h"

#include "server/console/HtmlText.h"

using namespace Qt::StringLiterals;

QString HtmlTable(const QStringList& columns, const QList<QStringList>& rows,
                  const QString& strEmpty) {
    if (rows.isEmpty())
        return u"<p class=\"empty\">"_s + HtmlEscape(strEmpty) + u"</p>"_s;
    QString strTable = u"<table><thead><tr>"_s;
    for (const QString& strColumn : columns)
        strTable += u"<th>"_s + HtmlEscape(strColumn) + u"</th>"_s;
    strTable += u"</tr></thead><tbody>"_s;
    for (const QStringList& row : rows) {
        strTable += u"<tr>"_s;
        for (qsizetype i = 0; i < row.size(); ++i)
            strTable += u"<td data-label=\"%1\">%2</td>"_s.arg(HtmlEscape(columns.value(i)),
                                                               HtmlEscape(row[i]));
        strTable += u"</tr>"_s;
    }
    return strTable + u"</tbody></table>"_s;
}

QString ChartCanvas(const QString& strId, const QString& strSeries, const QString& strApi,
                    const QString& strLabel) {
    return u"<figure class=\"chart\"><figcaption>%4</figcaption><div class=\"canvas\"><canvas "
           "id=\"%1\" data-series=\"%2\" data-api=\"%3\" role=\"img\" aria-label=\"%4\">"
           "</canvas></div></figure>"_s.arg(HtmlEscape(strId), HtmlEscape(strSeries),
                                            HtmlEscape(strApi), HtmlEscape(strLabel));
}

QString DaysChoice(const QString& strPath, int nDays, const QList<int>& choices) {
    QString strChoice = u"<p class=\"days\">"_s;
    for (const int nChoice : choices) {
        strChoice +=
            nChoice == nDays
                ? u"<strong>近 %1 天</strong>"_s.arg(nChoice)
                : u"<a href=\"%1?days=%2\">近 %2 天</a>"_s.arg(HtmlEscape(strPath)).arg(nChoice);
    }
    return strChoice + u"</p>"_s;
}
