#pragma once

#include "common/zip/ZipEntryInfo.h"
#include "common/zip/ZipEntryName.h"
#include "common/zip/ZipReader.h"
#include "common/zip/ZipResult.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct archive;

struct ArchiveClose {
    void operator()(archive* pArchive) const;
};
using ArchivePtr = std::unique_ptr<archive, ArchiveClose>;

// The archive opened for reading through libarchive: a zip archive with seekable reading, so
// that names, sizes and positions come from the central directory, or else a tar or 7z archive.
ArchivePtr OpenArchive(const QString& strPath, bool bZip);

struct CatalogEntry {
    ZipEntryInfo info;
    ZipResult nResult = ZR_OK; // the fault of an entry whose header cannot be read
    bool bEncrypted = false;
};

struct Catalog {
    bool bZip = false;
    QList<CatalogEntry> entries;
};

// Every entry of the archive, with names decoded and cleaned; nothing when it cannot be opened in
// the formats taken, or is a zip archive whose central directory is damaged or whose entries
// overlap.
std::optional<Catalog> ReadCatalog(const QString& strPath, PackageFormats formats,
                                   const ZipNameDecoder& decodeName);
