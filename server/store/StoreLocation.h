#pragma once

#include <QString>

#include <optional>

// Where the reports are kept, as --store and store= name it.
struct StoreLocation {
    enum class Kind { Off, Sqlite, Postgres };
    Kind eKind = Kind::Sqlite;
    QString strPath; // SQLite: the database file
    QString strUser, strHost, strDatabase;
    int nPort = 5432;
};

// "off", "sqlite:PATH" or "postgresql://user@host:port/db"; an empty text is the SQLite file beside
// the catalog. A host that starts with "/" (percent-encoded as %2F) is the folder of a unix socket.
// A password in the address is refused: it comes from PGPASSWORD or a 0600 password file.
std::optional<StoreLocation> ParseStoreLocation(const QString& strUrl, const QString& strCatalogDir,
                                                QString& strError);

// The local spool beside the store: the SQLite file's name with ".spool", otherwise
// jovra-reports.spool beside the catalog.
QString DefaultSpoolPath(const StoreLocation& location, const QString& strCatalogDir);
