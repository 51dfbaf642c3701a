#include "common/zip/ZipReader.h"

#include "common/zip/ArchiveCatalog.h"
#include "common/zip/ArchiveFile.h"
#include "common/zip/OutputFile.h"
#include "common/zip/OutputFolder.h"
#include "common/zip/ZipEntryAttributes.h"

#include <QDir>
#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <climits>
#include <fcntl.h>

std::unique_ptr<ZipReader> ZipReader::Open(const QString& strPath, ZipNameDecoder decodeName,
                                           PackageFormats formats) {
    std::optional<Catalog> catalog = ReadCatalog(strPath, formats, decodeName);
    if (!catalog || catalog->entries.size() > INT_MAX)
        return nullptr;
    QList<Entry> entries;
    entries.reserve(catalog->entries.size());
    for (CatalogEntry& entry : catalog->entries)
        entries.append({std::move(entry.info), entry.nResult, entry.bEncrypted});
    return std::unique_ptr<ZipReader>(
        new ZipReader(strPath, catalog->bZip, catalog->nPrefix, std::move(entries)));
}

ZipReader::ZipReader(QString strPath, bool bZip, qint64 nPrefix, QList<Entry> entries)
    : m_strPath(std::move(strPath)), m_bZip(bZip), m_nPrefix(nPrefix),
      m_entries(std::move(entries)), m_strBaseFolder(QDir::currentPath() + u'/') {}

ZipReader::~ZipReader() {
    Close();
}

ZipResult ZipReader::Close() {
    CloseData();
    m_bOpen = false;
    return ZR_OK;
}

void ZipReader::CloseData() {
    m_pData.reset();
    m_nDataPosition = -1;
}

ZipResult ZipReader::SetBaseFolder(const QString& strFolder) {
    if (strFolder.isEmpty())
        return ZR_ARGUMENT;
    // Backslashes are ordinary characters in local paths here, so only "/" ends a folder.
    const QString strBase = strFolder.endsWith(u'/') ? strFolder : strFolder + u'/';
    if (QFile::encodeName(strBase).size() >= PATH_MAX)
        return ZR_ARGUMENT;
    m_strBaseFolder = strBase;
    return ZR_OK;
}

ZipResult ZipReader::GetEntry(int nIndex, ZipEntryInfo& info) {
    if (!m_bOpen || nIndex < -1 || nIndex >= m_entries.size())
        return ZR_ARGUMENT;
    if (nIndex == -1) {
        info = ZipEntryInfo();
        info.m_nIndex = int(m_entries.size());
        return ZR_OK;
    }
    info = m_entries[nIndex].info;
    return m_entries[nIndex].nResult;
}

ZipResult ZipReader::ExtractEntry(int nIndex, const QString& strName, const QString& strLinkText) {
    if (!m_bOpen || nIndex < 0 || nIndex >= m_entries.size())
        return ZR_ARGUMENT;
    const Entry& entry = m_entries[nIndex];
    if (entry.nResult)
        return entry.nResult;
    const ZipEntryInfo& info = entry.info;

    const QString strClean = CleanEntryName(strName);
    QStringList parts;
    if (!SplitEntryPath(strClean, parts))
        return ZR_NOFILE;
    if (info.m_nAttributes & ZA_FOLDER && info.m_eLink == ZipLink::None) {
        EnsureFolder(m_strBaseFolder, parts);
        return ZR_OK;
    }
    if (parts.isEmpty() || IsEntrySeparator(strClean.back()))
        return ZR_NOFILE;

    const QString strFile = parts.takeLast();
    const UniqueFd folder = EnsureFolder(m_strBaseFolder, parts);
    if (!folder.IsValid())
        return ZR_NOFILE;
    const QByteArray fileName = QFile::encodeName(strFile);
    if (info.m_eLink != ZipLink::None) {
        if (strLinkText.isEmpty())
            return ZR_NOFILE;
        return MakeLink(folder.Get(), fileName, QFile::encodeName(strLinkText)) ? ZR_OK : ZR_NOFILE;
    }
    // An entry made on Windows carries no mode: a program it replaces must stay executable.
    int nReplacedMode = -1;
    if (info.m_nUnixMode < 0 && m_strModeSource.isEmpty())
        nReplacedMode = ReplacedFileMode(folder.Get(), fileName);
    else if (info.m_nUnixMode < 0)
        nReplacedMode = ReplacedFileMode(
            AT_FDCWD,
            QFile::encodeName(m_strModeSource + (parts + QStringList{strFile}).join(u'/')));
    OutputFile out;
    if (!out.Create(folder.Get(), fileName, EntryFileMode(info, nReplacedMode), nReplacedMode >= 0))
        return ZR_NOFILE;
    if (const ZipResult nResult = CopyEntryData(nIndex, out))
        return nResult;
    out.SetTimes(info.m_timeAccess, info.m_timeModification);
    return out.Commit() ? ZR_OK : ZR_WRITE;
}

ZipResult ZipReader::MoveTo(int nIndex) {
    if (m_pData && m_nDataPosition >= nIndex)
        CloseData();
    if (!m_pData) {
        m_pData = ArchiveFile::Open(m_strPath, m_bZip, m_nPrefix);
        if (!m_pData)
            return ZR_NOFILE;
    }
    while (m_nDataPosition < nIndex) {
        archive_entry* pEntry = nullptr;
        if (archive_read_next_header(m_pData->Get(), &pEntry) < ARCHIVE_WARN) {
            CloseData();
            return ZR_LOCALHEADER;
        }
        ++m_nDataPosition;
    }
    return ZR_OK;
}

ZipResult ZipReader::CopyEntryData(int nIndex, OutputFile& out) {
    // libarchive cannot decrypt, and the programs have no password to try.
    if (m_entries[nIndex].bEncrypted)
        return ZR_PASSWORD;
    if (const ZipResult nResult = MoveTo(nIndex))
        return nResult;
    const qint64 nDeclared = m_entries[nIndex].info.m_nUncompressedSize;
    qint64 nTotal = 0;
    for (;;) {
        const void* pBlock = nullptr;
        size_t nSize = 0;
        la_int64_t nOffset = 0;
        const int nRead = archive_read_data_block(m_pData->Get(), &pBlock, &nSize, &nOffset);
        if (nRead == ARCHIVE_EOF)
            break;
        // A CRC-32 mismatch ends the data with a warning: a corrupted program must not land
        // where it would be started.
        if (nRead != ARCHIVE_OK || nOffset < nTotal) {
            CloseData();
            return ZR_DATA;
        }
        // Data running past its declared size is damaged, or a bomb.
        if (nOffset + qint64(nSize) > nDeclared) {
            CloseData();
            return ZR_DATA;
        }
        if (!out.WriteAt(nOffset, static_cast<const char*>(pBlock), qsizetype(nSize)))
            return ZR_WRITE;
        nTotal = nOffset + qint64(nSize);
    }
    // A sparse tar entry may end in a hole.
    if (nTotal != nDeclared && (m_bZip || !out.WriteAt(nDeclared, nullptr, 0)))
        return ZR_DATA;
    return ZR_OK;
}
