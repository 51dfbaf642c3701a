#include "server/store/FeedbackSearch.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using namespace Qt::StringLiterals;

QList<FeedbackItem> SearchFeedback(StoreDatabase& store, const FeedbackFilter& filter) {
    const qint64 nFromMs = filter.nFromMs.value_or(0);
    const qint64 nToMs = filter.nUntilMs.value_or(std::numeric_limits<qint64>::max());
    // Newest first along the feedback index; the fields are matched here, so that no text of the
    // filter reaches the SQL.
    QSqlQuery query = store.Run(u"SELECT at, mac, fields FROM reports WHERE request = 'feedback'"
                                " AND at >= ? AND at < ? ORDER BY at DESC, id DESC"_s,
                                {nFromMs, nToMs});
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
