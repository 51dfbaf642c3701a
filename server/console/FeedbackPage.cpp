#include "server/console/FeedbackPage.h"

#include "server/console/CsvText.h"
#include "server/console/FigurePages.h"
#include "server/console/HtmlText.h"
#include "server/console/PageParts.h"
#include "server/console/ZhFormat.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

QString GameName(const QString& strGameId, const CatalogSnapshot& catalog) {
    if (strGameId == u"0"_s)
        return u"通用工具"_s;
    bool bOk = false;
    const CatalogGame* pGame = catalog.FindGame(strGameId.toInt(&bOk));
    return bOk && pGame ? u"%1 (%2)"_s.arg(pGame->strTitle, strGameId) : strGameId;
}

QString EntryName(const QString& strEntryId, const CatalogSnapshot& catalog) {
    bool bOk = false;
    const int nId = strEntryId.toInt(&bOk);
    if (const CatalogGame* pGame = bOk ? catalog.FindGame(nId) : nullptr)
        return u"%1 (%2)"_s.arg(pGame->strTitle, strEntryId);
    return ToolName(strEntryId, catalog);
}

QString GameChoice(const QString& strChosen, const CatalogSnapshot& catalog) {
    QString strSelect = u"<label>游戏<select name=\"game\"><option value=\"\">全部</option>"_s;
    const auto option = [&](const QString& strValue, const QString& strText) {
        strSelect += u"<option value=\"%1\"%2>%3</option>"_s.arg(
            HtmlEscape(strValue), strValue == strChosen ? u" selected"_s : QString(),
            HtmlEscape(strText));
    };
    option(u"0"_s, u"通用工具"_s);
    for (const CatalogGame& game : catalog.games)
        option(QString::number(game.nId), GameName(QString::number(game.nId), catalog));
    return strSelect + u"</select></label>"_s;
}

QString InputField(const QString& strLabel, const QString& strName, const QString& strType,
                   const QString& strValue) {
    return u"<label>%1<input name=\"%2\" type=\"%3\" value=\"%4\"></label>"_s.arg(
        strLabel, strName, strType, HtmlEscape(strValue));
}

const QStringList& FilterNames() {
    static const QStringList names{u"game"_s, u"entry"_s, u"from"_s, u"to"_s, u"q"_s};
    return names;
}

// The filter's part of the query, for the CSV link.
QString FilterQuery(const FormFields& query) {
    QList<QPair<QString, QString>> fields;
    for (const QString& strName : FilterNames()) {
        if (!query.value(strName).isEmpty())
            fields.append({strName, query.value(strName)});
    }
    return fields.isEmpty() ? QString() : u"?"_s + QString::fromLatin1(EncodeFormFields(fields));
}

std::optional<qint64> DayStartMs(const QString& strDate, int nAddDays) {
    const QDate date = QDate::fromString(strDate, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.addDays(nAddDays).startOfDay().toMSecsSinceEpoch();
}

} // namespace

FeedbackFilter FeedbackFilterOf(const FormFields& query, int nLimit) {
    FeedbackFilter filter;
    const auto value = [&query](const QString& strName) { return query.value(strName).trimmed(); };
    filter.strGame = value(u"game"_s);
    filter.strEntry = value(u"entry"_s);
    filter.nFromMs = DayStartMs(value(u"from"_s), 0);
    filter.nUntilMs = DayStartMs(value(u"to"_s), 1);
    filter.strText = value(u"q"_s);
    filter.nLimit = nLimit;
    return filter;
}

QString FeedbackContent(const QList<FeedbackItem>& items, const FormFields& query,
                        const CatalogSnapshot& catalog, int nLimit) {
    const auto value = [&query](const QString& strName) { return query.value(strName).trimmed(); };
    // A filter changes nothing, so it is a plain GET form whose address can be kept.
    QString strContent = u"<form method=\"get\" action=\"/feedback\" class=\"filter\">"_s +
                         GameChoice(value(u"game"_s), catalog) +
                         InputField(u"条目编号"_s, u"entry"_s, u"text"_s, value(u"entry"_s)) +
                         InputField(u"起始日期"_s, u"from"_s, u"date"_s, value(u"from"_s)) +
                         InputField(u"截止日期"_s, u"to"_s, u"date"_s, value(u"to"_s)) +
                         InputField(u"搜索内容"_s, u"q"_s, u"search"_s, value(u"q"_s)) +
                         u"<button type=\"submit\">筛选</button></form>"_s;
    strContent +=
        u"<p class=\"export\"><a href=\"/feedback.csv%1\">导出 CSV</a>　共 %2 条%3</p>"_s.arg(
            HtmlEscape(FilterQuery(query)), ZhNumber(items.size()),
            items.size() >= nLimit ? u"（只显示最新的 %1 条）"_s.arg(ZhNumber(nLimit)) : QString());
    QList<QStringList> rows;
    for (const FeedbackItem& item : items) {
        rows << QStringList{ZhDateTime(QDateTime::fromMSecsSinceEpoch(item.nAt)),
                            GameName(item.strGame, catalog), EntryName(item.strEntry, catalog),
                            item.strText, item.strMac};
    }
    return strContent + HtmlTable({u"时间"_s, u"游戏"_s, u"条目"_s, u"反馈内容"_s, u"MAC"_s}, rows,
                                  u"没有符合条件的反馈"_s);
}

QByteArray FeedbackCsv(const QList<FeedbackItem>& items, const CatalogSnapshot& catalog) {
    QString strCsv = CsvLine(
        {u"时间"_s, u"游戏编号"_s, u"游戏"_s, u"条目编号"_s, u"条目"_s, u"反馈内容"_s, u"MAC"_s});
    for (const FeedbackItem& item : items) {
        strCsv += CsvLine({QDateTime::fromMSecsSinceEpoch(item.nAt).toString(Qt::ISODate),
                           item.strGame, GameName(item.strGame, catalog), item.strEntry,
                           EntryName(item.strEntry, catalog), item.strText, item.strMac});
    }
    return "\xEF\xBB\xBF" + strCsv.toUtf8();
}
