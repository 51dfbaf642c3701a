#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table; each cell is plain text and is escaped here. On a phone each row becomes a block whose
// cells name their column.
QString HtmlTable(const QStringList& columns, const QList<QStringList>& rows,
                  const QString& strEmpty = QStringLiteral("暂无数据"));

// A canvas that console.js draws: strSeries names the chart in console.js, strApi where its data
// comes from (a path of the console's own API).
QString ChartCanvas(const QString& strId, const QString& strSeries, const QString& strApi,
                    const QString& strLabel);

// Links that choose the days a page covers, the current one marked.
QString DaysChoice(const QString& strPath, int nDays, const QList<int>& choices);
