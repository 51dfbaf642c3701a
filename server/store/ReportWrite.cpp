#include "server/store/ReportWrite.h"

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

void InsertReports(StoreDatabase& store, const QList<ReportRow>& rows) {
    for (qsizetype nFirst = 0; nFirst < rows.size(); nFirst += kRowsPerStatement) {
        const qsizetype nCount = std::min(kRowsPerStatement, rows.size() - nFirst);
        QString strSql = u"INSERT INTO reports (origin, seq, at, day, request, peer, mac, version,"
                         " tool, offered_version, offered_sertime, fields) VALUES "_s;
        QVariantList values;
        values.reserve(nCount * 12);
        for (qsizetype i = 0; i < nCount; ++i) {
            const ReportRow& row = rows[nFirst + i];
            strSql += i == 0 ? u"(?,?,?,?,?,?,?,?,?,?,?,?)"_s : u",(?,?,?,?,?,?,?,?,?,?,?,?)"_s;
            const bool bVersion = row.Request() == u"version"_s;
            values << row.nOrigin << row.nSeq << row.nAtMs << row.Day() << row.Request()
                   << row.Peer() << row.Mac()
                   << (bVersion ? TextOrNull(row.Text(u"version"_s))
                                : QVariant(QMetaType(QMetaType::QString)))
                   << ToolOf(row) << TextOrNull(row.Text(u"offered_version"_s))
                   << TextOrNull(row.Text(u"offered_sertime"_s))
                   << QString::fromUtf8(row.FieldsJson());
        }
        store.Run(strSql + u" ON CONFLICT (origin, seq) DO NOTHING"_s, values);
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
               int nRetentionDays) {
    if (rows.isEmpty())
        return;
    qint64 nFirstDay = rows.front().Day();
    for (const ReportRow& row : rows)
        nFirstDay = std::min(nFirstDay, row.Day());
    store.InTransaction([&] {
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
