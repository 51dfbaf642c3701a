/*
 * Converts catalog replies between text and records, in both directions. DC2 stands between
 * records and DC1 between fields, but the leading fields are joined to the first record by DC1, so
 * that record's columns start further right. Reading splits the text, wraps each piece in
 * CRecordFields to hide that shift, and picks the record kind by the number of fields. The field
 * order in the two writing helpers has to agree with the CatalogColumn values used for reading.
 */
#include "common/net/CatalogReplyLayout.h"

#include "common/net/ReplyFields.h"
#include "common/net/ReplyNumbers.h"

#include <QStringBuilder>

using namespace Qt::StringLiterals;

namespace {

// Ids padded to the length a reader needs to take the list.
QString WriteDeleteList(const QList<int>& ids) {
    QStringList texts;
    for (const int nId : ids)
        texts << QString::number(nId).rightJustified(CATALOG_DELETE_LIST_MIN_LENGTH, u'0');
    return texts.join(CATALOG_ID_SEPARATOR);
}

// The position in this list is the column, so a field added or moved here shifts those after it
// for the reader. A game writes the fixed type text in place of nType, and the id comes from nId,
// not from strIdText.
QStringList AddFields(const CatalogAddRecord& record) {
    return {CATALOG_ADD_MARKER.toString(),
            record.bGame ? CATALOG_GAME_TYPE.toString() : QString::number(record.nType),
            QString::number(record.nGameId),
            QString::number(record.nId),
            record.strTitle,
            record.strVersion,
            QString::number(record.nScale),
            record.strInfo,
            record.strUrl,
            record.strExeName,
            record.strPngUrl,
            record.strSite,
            record.strShowWeb,
            record.strNote,
            QString::number(record.nTime)};
}

QStringList DeleteFields(const CatalogDeleteRecord& record) {
    return {CATALOG_DELETE_MARKER.toString(), WriteDeleteList(record.games),
            WriteDeleteList(record.tools), QString::number(record.nStamp), u"0"_s};
}

// One record's fields as columns; a column the record lacks reads as empty.
class CRecordFields {
public:
    CRecordFields(QStringList fields, qsizetype nBase)
        : m_fields(std::move(fields)), m_nBase(nBase) {}

    // QStringList::value() returns an empty string past the end, which is what makes short records
    // readable without a check at each column.
    QString Text(CatalogColumn eColumn) const { return m_fields.value(m_nBase + eColumn); }
    int Number(CatalogColumn eColumn) const { return ReadNumber(Text(eColumn)); }
    bool IsAddRecord() const { return m_fields.size() >= CATALOG_ADD_RECORD_MIN_FIELDS; }
    bool IsDeleteRecord() const {
        // The add test comes first, so a record long enough for it is never taken as a delete
        // record.
        return !IsAddRecord() && m_fields.size() - m_nBase == CATALOG_DELETE_RECORD_COLUMNS;
    }

private:
    QStringList m_fields;
    qsizetype m_nBase;
};

CatalogAddRecord ReadAddRecord(const CRecordFields& fields) {
    CatalogAddRecord record;
    record.bGame = fields.Text(CATALOG_COL_TYPE) == CATALOG_GAME_TYPE;
    // Filled for a game too, although bGame is what marks it and the writer ignores nType then.
    record.nType = fields.Number(CATALOG_COL_TYPE);
    record.nGameId = fields.Number(CATALOG_COL_GAMEID);
    record.nId = fields.Number(CATALOG_COL_ID);
    // Kept beside the number because the conversion loses the spelling, such as leading zeros.
    record.strIdText = fields.Text(CATALOG_COL_ID);
    record.strTitle = fields.Text(CATALOG_COL_TITLE);
    record.strVersion = fields.Text(CATALOG_COL_VERSION);
    record.nScale = fields.Number(CATALOG_COL_SCALE);
    record.strInfo = fields.Text(CATALOG_COL_INFO);
    record.strUrl = fields.Text(CATALOG_COL_URL);
    record.strExeName = fields.Text(CATALOG_COL_EXENAME);
    record.strPngUrl = fields.Text(CATALOG_COL_PNG);
    record.strSite = fields.Text(CATALOG_COL_SITE);
    record.strShowWeb = fields.Text(CATALOG_COL_SHOWWEB);
    record.strNote = fields.Text(CATALOG_COL_NOTE);
    record.nTime = fields.Number(CATALOG_COL_TIME);
    return record;
}

QList<int> ReadDeleteList(const QString& strList) {
    QList<int> ids;
    // Short text is no list at all: "42" gives no ids, while "00042" gives 42.
    if (strList.size() < CATALOG_DELETE_LIST_MIN_LENGTH)
        return ids;
    for (const QStringView strPiece : QStringView(strList).split(CATALOG_ID_SEPARATOR))
        ids << ReadAtoi(strPiece);
    return ids;
}

CatalogDeleteRecord ReadDeleteRecord(const CRecordFields& fields) {
    CatalogDeleteRecord record;
    // Containing the marker is enough here; the column need not equal it. Without it both lists
    // stay empty, but the stamp is still read.
    if (fields.Text(CATALOG_COL_MARKER).contains(CATALOG_DELETE_MARKER)) {
        record.games = ReadDeleteList(fields.Text(CATALOG_COL_DELETE_GAMES));
        record.tools = ReadDeleteList(fields.Text(CATALOG_COL_DELETE_TOOLS));
    }
    record.nStamp = ReadAtoi(fields.Text(CATALOG_COL_DELETE_STAMP));
    return record;
}

} // namespace

QString WriteCatalogRecord(const CatalogRecord& record) {
    if (const auto* pAdd = std::get_if<CatalogAddRecord>(&record))
        return JoinReplyFields(AddFields(*pAdd));
    return JoinReplyFields(DeleteFields(std::get<CatalogDeleteRecord>(record)));
}

QString WriteCatalogReply(const CatalogReplyValues& values) {
    QString strReply = JoinReplyFields(
        ReplyLeadingFields(ReportType::Catalog, values.records.size(), values.nStamp));
    // The first record continues the leading fields after DC1, and each later one starts after
    // DC2. ReadCatalogReply relies on this when it gives only the first piece a base.
    for (qsizetype i = 0; i < values.records.size(); ++i)
        strReply += (i == 0 ? DC1 : DC2) % WriteCatalogRecord(values.records[i]);
    return strReply;
}

CatalogReplyValues ReadCatalogReply(const QString& strReply, bool bCut) {
    QStringList texts = SplitFields(strReply, DC2);
    CatalogReplyValues values;
    // Read before a cut reply loses its last piece: if the cut fell within the first record, that
    // piece also holds the leading fields, and the stamp would go with it.
    values.nStamp = ReadAtoi(SplitFields(texts.first(), DC1).value(CATALOG_FIELD_STAMP));
    if (bCut)
        texts.removeLast();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Only the first piece carries the leading fields, so only there are the columns counted
        // from behind them.
        const CRecordFields fields(SplitFields(texts[i], DC1), i == 0 ? REPLY_LEADING_FIELDS : 0);
        if (fields.IsAddRecord())
            values.records << ReadAddRecord(fields);
        else if (fields.IsDeleteRecord())
            values.records << ReadDeleteRecord(fields);
    }
    return values;
}
