#pragma once

#include "common/zip/ZipEntryInfo.h"
#include "common/zip/ZipEntryName.h"
#include "common/zip/ZipReader.h"
#include "common/zip/ZipResult.h"

#include <QList>
#include <QString>

#include <optional>

struct CatalogEntry {
    ZipEntryInfo info;
    ZipResult nResult = ZR_OK; // the fault of an entry whose header cannot be read
    bool bEncrypted = false;
};

struct Catalog {
    bool bZip = false;
    qint64 nPrefix = 0; // what precedes a zip archive, for ArchiveFile::Open
    QList<CatalogEntry> entries;
};

// Every entry of the archive, with names decoded and cleaned; nothing when it cannot be opened in
// the formats taken, or is a zip archive whose central directory is damaged or whose entries
// overlap.
std::optional<Catalog> ReadCatalog(const QString& strPath, PackageFormats formats,
                                   const ZipNameDecoder& decodeName);
