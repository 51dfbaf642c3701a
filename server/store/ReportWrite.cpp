#include "server/store/ReportWrite.h"

#include <QSqlError>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kRowsPerStatement = 100;

QVariant TextOrNull(const QString& strText) {
    return strText.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(strText);
}

QVariant ToolOf(const ReportRow& row) {
    bool bOk = false;
    const qint64 nTool = row.Text(u"tool"_s).toLongLong(&bOk);
    return row.Request() == u"toolrun"_s && bOk ? QVariant(nTool)
                                                : QVariant(QMetaType(QMetaType::LongLong));
}

QVariantList ValuesOf(const ReportRow& row) {
    const bool bVersion = row.Request() == u"version"_s;
    return {row.nOrigin,
            row.nSeq,
            row.nAtMs,
            row.Day(),
            row.Request(),
            row.Peer(),
            row.Mac(),
            bVersion ? TextOrNull(row.Text(u"version"_s)) : QVariant(QMetaType(QMetaType::QString)),
            ToolOf(row),
            TextOrNull(row.Text(u"offered_version"_s)),
            TextOrNull(row.Text(u"offered_sertime"_s)),
            QString::fromUtf8(row.FieldsJson())};
}

const QString kInsert = u"INSERT INTO reports (origin, seq, at, day, request, peer, mac, version,"
                        " tool, offered_version, offered_sertime, fields) VALUES "_s;
const QString kTuple = u"(?,?,?,?,?,?,?,?,?,?,?,?)"_s;
const QString kOnce = u" ON CONFLICT (origin, seq) DO NOTHING"_s;

// SQLite runs in the process: one prepared row at a time is fastest there (Qt's driver looks up
// each placeholder by name, which grows with their number). PostgreSQL gets many rows a
// statement, to spare round trips.
void InsertReports(StoreDatabase& store, const QList<ReportRow>& rows) {
    if (!store.IsPostgres()) {
        QSqlQuery insert(store.Db());
        if (!insert.prepare(kInsert + kTuple + kOnce))
            throw SqlError(insert.lastError().text());
        for (const ReportRow& row : rows) {
            const QVariantList values = ValuesOf(row);
            for (qsizetype i = 0; i < values.size(); ++i)
                insert.bindValue(int(i), values[i]);
            if (!insert.exec())
                throw SqlError(insert.lastError().text());
        }
        return;
    }
    for (qsizetype nFirst = 0; nFirst < rows.size(); nFirst += kRowsPerStatement) {
        const qsizetype nCount = std::min(kRowsPerStatement, rows.size() - nFirst);
        QString strSql = kInsert;
        QVariantList values;
        values.reserve(nCount * 12);
        for (qsizetype i = 0; i < nCount; ++i) {
            strSql += i == 0 ? kTuple : u',' + kTuple;
            values += ValuesOf(rows[nFirst + i]);
        }
        store.Run(strSql + kOnce, values);
    }
}

void NoteOffers(StoreDatabase& store, const ReportRow& row) {
    const QString strMac = row.Mac();
    const QString strVersion = row.Text(u"version"_s);
    if (!strVersion.isEmpty())
        store.Run(u"UPDATE offers SET adopted_at = ? WHERE mac = ? AND version = ?"
                  " AND adopted_at IS NULL AND offered_at <= ?"_s,
                  {row.nAtMs, strMac, strVersion, row.nAtMs});
    const QString strOffered = row.Text(u"offered_version"_s);
    if (!strOffered.isEmpty())
        store.Run(u"INSERT INTO offers (version, sertime, mac, offered_at) VALUES (?, ?, ?, ?)"
                  " ON CONFLICT (version, sertime, mac) DO NOTHING"_s,
                  {strOffered, row.Text(u"offered_sertime"_s), strMac, row.nAtMs});
}

} // namespace

void WriteRows(StoreDatabase& store, const QList<ReportRow>& rows, qint64 nToday,
               int nRetentionDays, int nTimeoutMs) {
    if (rows.isEmpty())
        return;
    qint64 nFirstDay = rows.front().Day();
    for (const ReportRow& row : rows)
        nFirstDay = std::min(nFirstDay, row.Day());
    store.InTransaction([&] {
        if (store.IsPostgres())
            store.Run(u"SET LOCAL statement_timeout = %1"_s.arg(nTimeoutMs));
        InsertReports(store, rows);
        for (const ReportRow& row : rows) {
            if (row.Request() == u"version"_s)
                NoteOffers(store, row);
        }
        // Days from yesterday on are never summed up, so only older rows need the lock.
        const qint64 nRedoFrom = std::max(nFirstDay, nToday - nRetentionDays);
        if (nRedoFrom < nToday - 1 &&
            store.Run(u"UPDATE rollup_state SET rolled_until = ? WHERE rolled_until > ?"_s,
                      {nRedoFrom, nRedoFrom})
                    .numRowsAffected() > 0) {
            store.Run(u"DELETE FROM day_totals WHERE day >= ?"_s, {nRedoFrom});
            store.Run(u"DELETE FROM day_tools WHERE day >= ?"_s, {nRedoFrom});
        }
    });
}
