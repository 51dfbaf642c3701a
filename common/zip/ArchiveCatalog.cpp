#include "common/zip/ArchiveCatalog.h"

#include "common/zip/ArchiveFile.h"
#include "common/zip/ZipDirectory.h"
#include "common/zip/ZipEntryAttributes.h"
#include "common/zip/ZipEntryTimes.h"

#include <archive.h>
#include <archive_entry.h>

namespace {
constexpr quint32 kFlagUtf8Name = 0x800;

QDateTime EntryTime(bool bSet, time_t nSeconds, long nNanoseconds) {
    if (!bSet)
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(nSeconds) * 1000 + nNanoseconds / 1000000,
                                          Qt::UTC);
}

// The times libarchive reads; those the archive leaves out are the fallback: a zip archive's DOS
// time, else the modification time. libarchive gives a zip entry without them a time of 0.
void ApplyTimes(archive_entry* pEntry, const QDateTime& fallback, bool bZip, ZipEntryInfo& info) {
    info.m_timeModification =
        EntryTime(archive_entry_mtime_is_set(pEntry), archive_entry_mtime(pEntry),
                  archive_entry_mtime_nsec(pEntry));
    info.m_timeAccess = EntryTime(archive_entry_atime_is_set(pEntry), archive_entry_atime(pEntry),
                                  archive_entry_atime_nsec(pEntry));
    info.m_timeCreation =
        archive_entry_birthtime_is_set(pEntry)
            ? EntryTime(true, archive_entry_birthtime(pEntry), archive_entry_birthtime_nsec(pEntry))
            : EntryTime(archive_entry_ctime_is_set(pEntry), archive_entry_ctime(pEntry),
                        archive_entry_ctime_nsec(pEntry));
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const QDateTime& other = fallback.isValid() ? fallback : info.m_timeModification;
    if (!info.m_timeAccess.isValid() || (bZip && info.m_timeAccess == epoch))
        info.m_timeAccess = other;
    if (!info.m_timeCreation.isValid() || (bZip && info.m_timeCreation == epoch))
        info.m_timeCreation = other;
}

ZipResult LocalHeaderResult(const ZipDirectoryRecord& record) {
    switch (record.eLocal) {
    case ZipDirectoryRecord::LocalHeader::Matching:
        return ZR_OK;
    case ZipDirectoryRecord::LocalHeader::Differing:
        return ZR_LOCALHEADER;
    case ZipDirectoryRecord::LocalHeader::ExtraUnreadable:
        return ZR_LOCALEXTRA;
    }
    return ZR_LOCALHEADER;
}

QString DecodeZipName(const ZipDirectoryRecord& record, const ZipNameDecoder& decodeName) {
    if (!record.strUnicodeName.isEmpty())
        return record.strUnicodeName;
    return DecodeEntryName(record.name, (record.nFlags & kFlagUtf8Name) != 0, decodeName);
}

// Names in tar and 7z archives: what libarchive could turn into UTF-8, else the stored bytes.
QString DecodeOtherName(const char* pszUtf8, const char* pszStored, const wchar_t* pszWide,
                        const ZipNameDecoder& decodeName) {
    if (pszUtf8)
        return QString::fromUtf8(pszUtf8);
    if (pszStored)
        return DecodeEntryName(QByteArray(pszStored), false, decodeName);
    return pszWide ? QString::fromWCharArray(pszWide) : QString();
}

void DescribeZipEntry(const ZipDirectoryRecord& record, archive_entry* pEntry,
                      const ZipNameDecoder& decodeName, ZipEntryInfo& info) {
    const QString strStored = DecodeZipName(record, decodeName);
    info.m_strName = CleanEntryName(strStored);
    ApplyHostAttributes(record.nVersionMadeBy, record.nExternal, info);
    // Many writers mark folders only by the trailing separator.
    if ((!strStored.isEmpty() && IsEntrySeparator(strStored.back())) ||
        archive_entry_filetype(pEntry) == AE_IFDIR)
        info.m_nAttributes |= ZA_FOLDER;
    info.m_nCompressedSize = record.nCompressedSize;
    info.m_nUncompressedSize = record.nUncompressedSize;
    if (archive_entry_filetype(pEntry) == AE_IFLNK) {
        info.m_eLink = ZipLink::Symbolic;
        const char* pszTarget = archive_entry_symlink(pEntry);
        info.m_strLinkTarget = DecodeEntryName(pszTarget ? QByteArray(pszTarget) : QByteArray(),
                                               (record.nFlags & kFlagUtf8Name) != 0, decodeName);
    }
}

void DescribeOtherEntry(archive_entry* pEntry, const ZipNameDecoder& decodeName,
                        ZipEntryInfo& info) {
    const QString strStored =
        DecodeOtherName(archive_entry_pathname_utf8(pEntry), archive_entry_pathname(pEntry),
                        archive_entry_pathname_w(pEntry), decodeName);
    info.m_strName = CleanEntryName(strStored);
    const quint32 nMode = archive_entry_mode(pEntry);
    info.m_nUnixMode = int(nMode & 0777);
    info.m_nAttributes = ZA_ARCHIVE;
    if (!(nMode & 0200))
        info.m_nAttributes |= ZA_READONLY;
    if (archive_entry_filetype(pEntry) == AE_IFDIR)
        info.m_nAttributes |= ZA_FOLDER;
    info.m_nUncompressedSize = archive_entry_size_is_set(pEntry) ? archive_entry_size(pEntry) : 0;
    if (archive_entry_hardlink(pEntry) || archive_entry_hardlink_w(pEntry)) {
        info.m_strLinkTarget =
            DecodeOtherName(archive_entry_hardlink_utf8(pEntry), archive_entry_hardlink(pEntry),
                            archive_entry_hardlink_w(pEntry), decodeName);
        info.m_eLink = ZipLink::Hard;
        info.m_nUncompressedSize = 0;
    } else if (archive_entry_filetype(pEntry) == AE_IFLNK) {
        info.m_eLink = ZipLink::Symbolic;
        info.m_strLinkTarget =
            DecodeOtherName(archive_entry_symlink_utf8(pEntry), archive_entry_symlink(pEntry),
                            archive_entry_symlink_w(pEntry), decodeName);
    }
}
} // namespace

std::optional<Catalog> ReadCatalog(const QString& strPath, PackageFormats formats,
                                   const ZipNameDecoder& decodeName) {
    const ZipDirectory directory = ReadZipDirectory(strPath);
    Catalog catalog;
    catalog.bZip = directory.eState == ZipDirectory::State::Sound;
    // A damaged zip archive is no tar or 7z archive either, but one of those may hold the end
    // record's signature by chance.
    if (!catalog.bZip && formats == PackageFormats::Zip)
        return std::nullopt;
    // libarchive takes no zip archive without entries.
    if (catalog.bZip && directory.records.isEmpty())
        return catalog;
    catalog.nPrefix = directory.nPrefix;
    const std::unique_ptr<ArchiveFile> pArchive =
        ArchiveFile::Open(strPath, catalog.bZip, catalog.nPrefix);
    if (!pArchive)
        return std::nullopt;
    QList<CatalogEntry>& entries = catalog.entries;
    const QList<ZipDirectoryRecord>& records = directory.records;
    for (;;) {
        archive_entry* pEntry = nullptr;
        const int nRead = archive_read_next_header(pArchive->Get(), &pEntry);
        if (nRead == ARCHIVE_EOF)
            break;
        if (catalog.bZip && entries.size() >= records.size())
            return std::nullopt;
        CatalogEntry entry;
        entry.info.m_nIndex = int(entries.size());
        const ZipResult nLocal = catalog.bZip ? LocalHeaderResult(records[entries.size()]) : ZR_OK;
        if (nRead < ARCHIVE_WARN || nLocal) {
            if (catalog.bZip)
                entry.info.m_strName =
                    CleanEntryName(DecodeZipName(records[entries.size()], decodeName));
            entry.nResult = nLocal ? nLocal : ZR_LOCALHEADER;
            entries.append(entry);
            return catalog;
        }
        if (catalog.bZip)
            DescribeZipEntry(records[entries.size()], pEntry, decodeName, entry.info);
        else
            DescribeOtherEntry(pEntry, decodeName, entry.info);
        const QDateTime fallback =
            catalog.bZip ? DosTimeToUtc(records[entries.size()].nDosDateTime) : QDateTime();
        ApplyTimes(pEntry, fallback, catalog.bZip, entry.info);
        entry.bEncrypted = archive_entry_is_encrypted(pEntry);
        entries.append(entry);
    }
    // libarchive reads one entry for several directory records on the same local header.
    if (catalog.bZip && entries.size() != records.size())
        return std::nullopt;
    return catalog;
}
