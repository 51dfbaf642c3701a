#include "server/store/FeedbackSearch.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using namespace Qt::StringLiterals;

QList<FeedbackItem> SearchFeedback(StoreDatabase& store, const FeedbackFilter& filter) {
    const qint64 nFromMs = filter.nFromMs.value_or(0);
    const qint64 nToMs = filter.nUntilMs.value_or(std::numeric_limits<qint64>::max());
    // Newest first along the feedback index. A search text that the fields' JSON holds as it is
    // narrows the rows in the database already (a LIKE pattern, bound as a value); every part of
    // the filter is then matched here on the decoded fields.
    QString strSql = u"SELECT at, mac, fields FROM reports WHERE request = 'feedback'"
                     " AND at >= ? AND at < ?"_s;
    QVariantList values{nFromMs, nToMs};
    const bool bPlainText =
        std::none_of(filter.strText.cbegin(), filter.strText.cend(), [](QChar c) {
            // Quotes, backslashes and control characters are escaped in the JSON; LIKE folds the
            // case of ASCII letters only.
            return c == u'"' || c == u'\\' || c.unicode() < 0x20 ||
                   (c.unicode() > 0x7f && c.toLower() != c.toUpper());
        });
    if (!filter.strText.isEmpty() && bPlainText) {
        strSql += store.IsPostgres() ? u" AND fields ILIKE ? ESCAPE '!'"_s
                                     : u" AND fields LIKE ? ESCAPE '!'"_s;
        QString strPattern = filter.strText;
        strPattern.replace(u"!"_s, u"!!"_s).replace(u"%"_s, u"!%"_s).replace(u"_"_s, u"!_"_s);
        values << u'%' + strPattern + u'%';
    }
    QSqlQuery query = store.Run(strSql + u" ORDER BY at DESC, id DESC"_s, values);
    QList<FeedbackItem> list;
    while (list.size() < filter.nLimit && query.next()) {
        const QJsonObject fields =
            QJsonDocument::fromJson(query.value(2).toString().toUtf8()).object();
        FeedbackItem item{query.value(0).toLongLong(), query.value(1).toString(),
                          fields.value(u"game"_s).toString(), fields.value(u"entry"_s).toString(),
                          fields.value(u"text"_s).toString()};
        if ((filter.strGame.isEmpty() || item.strGame == filter.strGame) &&
            (filter.strEntry.isEmpty() || item.strEntry == filter.strEntry) &&
            (filter.strText.isEmpty() ||
             item.strText.contains(filter.strText, Qt::CaseInsensitive)))
            list.append(std::move(item));
    }
    return list;
}
