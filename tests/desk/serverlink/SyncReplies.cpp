/*
 * Builds the text of server replies from lists of fields, so that tests can state just the values
 * they care about. The record functions return columns, CatalogReplyText joins them into a catalog
 * reply, and OrderReplyText makes an order reply directly.
 */
#include "tests/desk/serverlink/SyncReplies.h"

#include "common/net/ReportFraming.h"

using namespace Qt::StringLiterals;

QString CatalogReplyText(const QList<QStringList>& records) {
    QStringList texts;
    for (const QStringList& record : records)
        texts << record.join(DC1);
    // Two records a,b and c,d give ^3, 2, 100, a, b at DC1, then DC2, then c, d at DC1. Without
    // records the text ends after 100, with no separator behind it.
    return QStringList{u"^3"_s, QString::number(records.size()), u"100"_s}.join(DC1) +
           (records.isEmpty() ? QString() : DC1 + texts.join(DC2));
}

QStringList GameRecord(const QString& strId, const QString& strPngUrl, int nTime,
                       const QString& strType) {
    // The id fills two neighbouring columns and also ends the title, so records with different ids
    // differ in their text as well. The time is the last column.
    return {u"1"_s,
            strType,
            strId,
            strId,
            u"Title "_s + strId,
            QString(),
            u"0"_s,
            u"Info"_s,
            u"http://down/"_s,
            u"game.exe"_s,
            strPngUrl,
            u"http://site/"_s,
            u"http://web/"_s,
            QString(),
            QString::number(nTime)};
}

QStringList ToolRecord(const QString& strType, int nGameId, const QString& strId,
                       const QString& strPngUrl, int nTime) {
    // The id, the icon address and the time stand in the same columns as in GameRecord; the third
    // column holds the game's id here.
    return {u"1"_s,
            strType,
            QString::number(nGameId),
            strId,
            u"Tool "_s + strId,
            u"1.0"_s,
            u"3"_s,
            u"Info"_s,
            u"pkg.zip"_s,
            u"run.sh"_s,
            strPngUrl,
            QString(),
            QString(),
            u"note"_s,
            QString::number(nTime)};
}

QStringList DeleteRecord(const QString& strMarker, const QString& strGames, const QString& strTools,
                         const QString& strStamp) {
    return {strMarker, strGames, strTools, strStamp, u"0"_s};
}

QString OrderReplyText(const QString& strNews, const QStringList& rest) {
    // With news "1" and the rest "101,3" and "77", the moves become field 4 and the stamp field 5,
    // counting from 0.
    return (QStringList{u"^9"_s, u"2"_s, u"0"_s, strNews} + rest).join(DC1);
}
