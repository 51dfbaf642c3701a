#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Replies of the report server, written field by field as the tests need them.

// A catalog reply: the three leading fields, then the records at DC2, their fields at DC1.
QString CatalogReplyText(const QList<QStringList>& records);

// The 15 columns of an add/update record of an online game; strType is "186" for a real one.
QStringList GameRecord(const QString& strId, const QString& strPngUrl, int nTime = 100,
                       const QString& strType = QStringLiteral("186"));
// The 15 columns of an add/update record of a tool.
QStringList ToolRecord(const QString& strType, int nGameId, const QString& strId,
                       const QString& strPngUrl, int nTime = 100);
// The 5 columns of a delete record.
QStringList DeleteRecord(const QString& strMarker, const QString& strGames, const QString& strTools,
                         const QString& strStamp);

// An order reply with field 3 strNews, then the given fields.
QString OrderReplyText(const QString& strNews, const QStringList& rest);
