#pragma once

#include <QList>
#include <QString>

#include <variant>

// An add/update record: an online game or a tool. Numbers are read as decimal floating-point
// numbers truncated toward zero; a column the record lacks reads as empty.
struct CatalogAddRecord {
    bool bGame = false; // column 1 is exactly "186"; anything else is a tool of type nType
    int nType = 0;
    int nGameId = 0; // a tool's game, 0 for a general tool
    int nId = 0;
    QString strIdText; // column 3 as received, which names a tool's icon file; written from nId
    QString strTitle;
    QString strVersion;
    int nScale = 0;
    QString strInfo;
    QString strUrl; // a game's download page, a tool's package
    QString strExeName;
    QString strPngUrl;
    QString strSite;
    QString strShowWeb;
    QString strNote;
    qint64 nTime = 0;
    bool operator==(const CatalogAddRecord&) const = default;
};

// A delete record. The id lists are read only when column 0 holds the marker, each only when it
// has at least 5 characters; the writer pads ids to keep them so.
struct CatalogDeleteRecord {
    QList<int> games;
    QList<int> tools;
    qint64 nStamp = 0; // read like atoi
    bool operator==(const CatalogDeleteRecord&) const = default;
};

using CatalogRecord = std::variant<CatalogAddRecord, CatalogDeleteRecord>;

// The reply to a catalog request: the leading fields, then the records.
struct CatalogReplyValues {
    qint64 nStamp = 0; // field 2; field 1 is the number of records
    QList<CatalogRecord> records;
    bool operator==(const CatalogReplyValues&) const = default;
};

// One record's fields joined, as it stands between two record separators.
QString WriteCatalogRecord(const CatalogRecord& record);
QString WriteCatalogReply(const CatalogReplyValues& values);

// Records that are neither add/update nor delete records are left out. A cut reply (bCut) ends
// inside its last record, which is left out too.
CatalogReplyValues ReadCatalogReply(const QString& strReply, bool bCut = false);
