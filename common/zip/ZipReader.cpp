/*
 * Opens a zip archive through the unzip library, describes its entries and writes chosen ones
 * below a base folder. Describing an entry walks the library's cursor to it, has its headers
 * compared and keeps the record in a one-entry cache. Extraction makes the same request first, so
 * the copy step can take flags, method and declared size from that cache. An entry's data is
 * closed before the cursor moves on to another.
 */
#include "common/zip/ZipReader.h"

#include "common/zip/FolderPath.h"
#include "common/zip/OutputFile.h"
#include "common/zip/OutputFolder.h"
#include "common/zip/ZipEntryAttributes.h"
#include "common/zip/ZipEntryTimes.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <minizip/unzip.h>

#include <fcntl.h>

#include <climits>
#include <cstring>

namespace {
constexpr int kCopyBufferSize = 16384;
constexpr uLong kFlagEncrypted = 0x1;
constexpr uLong kFlagUtf8Name = 0x800;
// A name must fit a 260-byte buffer with its terminator.
constexpr uLong kMaxNameBytes = 259;

unzFile Archive(void* p) {
    return static_cast<unzFile>(p);
}

// The unzip library cannot open an archive whose end record sits at offset 0, which is exactly
// what an archive without entries is: an end record with zero counts, sizes and offset.
bool IsEmptyArchive(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray end = file.read(22);
    if (end.size() != 22 || !end.startsWith(QByteArrayView("PK\x05\x06", 4)))
        return false;
    const auto* pBytes = reinterpret_cast<const uchar*>(end.constData());
    // Bytes 4 to 19 must all be zero, and bytes 20 and 21 hold the comment length. With a 10-byte
    // comment the file has to be exactly 32 bytes long, so extra data behind the record rules it
    // out.
    for (int nAt = 4; nAt < 20; ++nAt) {
        if (pBytes[nAt] != 0)
            return false;
    }
    return file.size() == 22 + qFromLittleEndian<quint16>(pBytes + 20);
}
} // namespace

std::unique_ptr<ZipReader> ZipReader::Open(const QString& strPath, ZipNameDecoder decodeName) {
    const QByteArray path = QFile::encodeName(strPath);
    unzFile pArchive = unzOpen64(path.constData());
    if (!pArchive) {
        if (!IsEmptyArchive(strPath))
            return nullptr;
        // With a count of 0 no entry index passes the range checks, so the null handle never
        // reaches the library.
        return std::unique_ptr<ZipReader>(new ZipReader(nullptr, 0, std::move(decodeName)));
    }
    unz_global_info64 global;
    // Entries are addressed by int, so a larger count is refused. The handle is closed here
    // because no reader exists yet to do it.
    if (unzGetGlobalInfo64(pArchive, &global) != UNZ_OK || global.number_entry > INT_MAX) {
        unzClose(pArchive);
        return nullptr;
    }
    return std::unique_ptr<ZipReader>(
        new ZipReader(pArchive, int(global.number_entry), std::move(decodeName)));
}

ZipReader::ZipReader(void* pArchive, int nCount, ZipNameDecoder decodeName)
    : m_pArchive(pArchive), m_nCount(nCount), m_strBaseFolder(QDir::currentPath() + u'/'),
      m_decodeName(std::move(decodeName)) {}

ZipReader::~ZipReader() {
    Close();
}

ZipResult ZipReader::Close() {
    // The entry's data goes first, since it is closed through the archive handle. A second call,
    // such as the destructor's after an explicit close, finds nothing left to release.
    CloseEntryData();
    if (m_pArchive)
        unzClose(Archive(m_pArchive));
    m_pArchive = nullptr;
    m_bOpen = false;
    m_copyBuffer = QByteArray();
    return ZR_OK;
}

ZipResult ZipReader::SetBaseFolder(const QString& strFolder) {
    if (strFolder.isEmpty())
        return ZR_ARGUMENT;
    // Backslashes are ordinary characters in local paths here, so only "/" ends a folder.
    const QString strBase = strFolder.endsWith(u'/') ? strFolder : strFolder + u'/';
    if (strBase.size() > MAX_PATH_CHARS)
        return ZR_ARGUMENT;
    m_strBaseFolder = strBase;
    return ZR_OK;
}

ZipResult ZipReader::GetEntry(int nIndex, ZipEntryInfo& info) {
    if (!m_bOpen || nIndex < -1 || nIndex >= m_nCount)
        return ZR_ARGUMENT;
    CloseEntryData();
    if (nIndex == -1) {
        info = ZipEntryInfo();
        info.m_nIndex = m_nCount;
        return ZR_OK;
    }
    // A failed description leaves both the cache and the caller's info as they were.
    if (nIndex != m_nCachedIndex) {
        if (const ZipResult nResult = Describe(nIndex))
            return nResult;
    }
    info = m_cached.info;
    return ZR_OK;
}

bool ZipReader::MoveTo(int nIndex) {
    unzFile pArchive = Archive(m_pArchive);
    // The walk only goes forward: from entry 5, a request for 7 takes two steps, while one for 3
    // returns to the first entry and takes three. A failed move leaves -1, so that the next call
    // starts from the first entry again.
    if (m_nPosition < 0 || nIndex < m_nPosition) {
        m_nPosition = -1;
        if (unzGoToFirstFile(pArchive) != UNZ_OK)
            return false;
        m_nPosition = 0;
    }
    while (m_nPosition < nIndex) {
        if (unzGoToNextFile(pArchive) != UNZ_OK) {
            m_nPosition = -1;
            return false;
        }
        ++m_nPosition;
    }
    return true;
}

ZipResult ZipReader::Describe(int nIndex) {
    if (!MoveTo(nIndex))
        return ZR_NOFILE;
    unzFile pArchive = Archive(m_pArchive);
    unz_file_info64 file;
    char name[kMaxNameBytes + 1];
    if (unzGetCurrentFileInfo64(pArchive, &file, name, sizeof name, nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return ZR_NOFILE;
    // A name of 259 bytes still fits the buffer with its terminator; a longer one would arrive cut
    // short.
    if (file.size_filename > kMaxNameBytes)
        return ZR_NOFILE;

    QByteArray localExtra;
    if (const ZipResult nResult = CheckLocalHeader(localExtra))
        return nResult;

    CachedEntry entry;
    ZipEntryInfo& info = entry.info;
    info.m_nIndex = nIndex;
    const QString strStored =
        DecodeEntryName(QByteArray(name, qsizetype(strnlen(name, file.size_filename))),
                        (file.flag & kFlagUtf8Name) != 0, m_decodeName);
    // The folder test below looks at the stored text, not the cleaned one: "a/../" cleans to
    // nothing and would lose its trailing separator.
    info.m_strName = CleanEntryName(strStored);
    ApplyHostAttributes(quint32(file.version), quint32(file.external_fa), info);
    // Many writers mark folders only by the trailing separator.
    if (!strStored.isEmpty() && IsEntrySeparator(strStored.back()))
        info.m_nAttributes |= ZA_FOLDER;
    info.m_nCompressedSize = qint64(file.compressed_size);
    info.m_nUncompressedSize = qint64(file.uncompressed_size);
    info.m_timeModification = DosTimeToUtc(quint32(file.dosDate));
    info.m_timeAccess = info.m_timeCreation = info.m_timeModification;
    ApplyExtendedTimestamp(localExtra, info);
    entry.nFlags = quint32(file.flag);
    entry.nMethod = quint32(file.compression_method);

    m_cached = std::move(entry);
    m_nCachedIndex = nIndex;
    return ZR_OK;
}

ZipResult ZipReader::CheckLocalHeader(QByteArray& extra) {
    unzFile pArchive = Archive(m_pArchive);
    // Raw opening checks the local header against the central directory without decompressing.
    if (unzOpenCurrentFile2(pArchive, nullptr, nullptr, 1) != UNZ_OK)
        return ZR_LOCALHEADER;
    m_bEntryOpen = true;
    // The call without a buffer returns the size: negative is an error, 0 means no extra field.
    // The second call must then deliver exactly that many bytes.
    const int nSize = unzGetLocalExtrafield(pArchive, nullptr, 0);
    extra.resize(qMax(nSize, 0));
    const bool bRead =
        nSize >= 0 &&
        (nSize == 0 || unzGetLocalExtrafield(pArchive, extra.data(), unsigned(nSize)) == nSize);
    CloseEntryData();
    return bRead ? ZR_OK : ZR_LOCALEXTRA;
}

ZipResult ZipReader::ExtractEntry(int nIndex, const QString& strName) {
    if (!m_bOpen || nIndex < 0 || nIndex >= m_nCount)
        return ZR_ARGUMENT;
    CloseEntryData();
    ZipEntryInfo info;
    // This also leaves the entry in m_cached, which CopyEntryData and CopyBlocks rely on.
    if (const ZipResult nResult = GetEntry(nIndex, info))
        return nResult;

    const QString strClean = CleanEntryName(strName);
    QStringList parts;
    if (m_strBaseFolder.size() + strClean.size() > MAX_PATH_CHARS ||
        !SplitEntryPath(strClean, parts))
        return ZR_NOFILE;
    if (info.m_nAttributes & ZA_FOLDER) {
        EnsureFolder(m_strBaseFolder, parts);
        return ZR_OK;
    }
    // An empty name has no parts, so back() is not reached for it. A trailing separator names a
    // folder, which cannot take a file's data.
    if (parts.isEmpty() || IsEntrySeparator(strClean.back()))
        return ZR_NOFILE;

    const QString strFile = parts.takeLast();
    const UniqueFd folder = EnsureFolder(m_strBaseFolder, parts);
    if (!folder.IsValid())
        return ZR_NOFILE;
    const QByteArray fileName = QFile::encodeName(strFile);
    // An entry made on Windows carries no mode: a program it replaces must stay executable.
    int nReplacedMode = -1;
    // An entry with its own mode skips both lookups and leaves -1. For the mode source, strFile is
    // joined to the parts again because it was taken off above: source "/x/", part "bin" and file
    // "run" give "/x/bin/run".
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
    // The times are set after the last write, which would change the modification time again, and
    // before the commit.
    out.SetTimes(info.m_timeAccess, info.m_timeModification);
    return out.Commit() ? ZR_OK : ZR_WRITE;
}

ZipResult ZipReader::CopyEntryData(int nIndex, OutputFile& out) {
    // The library here cannot decrypt, and the programs have no password to try.
    if (m_cached.nFlags & kFlagEncrypted)
        return ZR_PASSWORD;
    if (m_cached.nMethod != 0 && m_cached.nMethod != Z_DEFLATED)
        return ZR_DATA;
    if (!MoveTo(nIndex))
        return ZR_NOFILE;
    const int nOpen = unzOpenCurrentFile(Archive(m_pArchive));
    if (nOpen != UNZ_OK)
        return nOpen == UNZ_BADZIPFILE ? ZR_LOCALHEADER : ZR_DATA;
    m_bEntryOpen = true;
    qint64 nTotal = 0;
    ZipResult nResult = CopyBlocks(out, nTotal);
    // A corrupted program must not land where it would be started: a CRC-32 mismatch fails.
    const bool bIntact = CloseEntryData();
    // The library reports a CRC mismatch when the fully read entry is closed, so that result
    // counts here. A total below the declared size fails too; one above it has already failed in
    // CopyBlocks.
    if (nResult == ZR_OK && (!bIntact || nTotal != m_cached.info.m_nUncompressedSize))
        nResult = ZR_DATA;
    return nResult;
}

ZipResult ZipReader::CopyBlocks(OutputFile& out, qint64& nTotal) {
    // Allocated at the first copy and reused for later entries until Close releases it.
    if (m_copyBuffer.isEmpty())
        m_copyBuffer.resize(kCopyBufferSize);
    for (;;) {
        const int nRead =
            unzReadCurrentFile(Archive(m_pArchive), m_copyBuffer.data(), kCopyBufferSize);
        if (nRead < 0)
            return ZR_DATA;
        if (nRead == 0)
            return ZR_OK;
        nTotal += nRead;
        // Data running past its declared size is damaged, or a bomb.
        if (nTotal > m_cached.info.m_nUncompressedSize)
            return ZR_DATA;
        if (!out.Write(m_copyBuffer.constData(), nRead))
            return ZR_WRITE;
    }
}

bool ZipReader::CloseEntryData() {
    if (!m_bEntryOpen)
        return true;
    m_bEntryOpen = false;
    return unzCloseCurrentFile(Archive(m_pArchive)) == UNZ_OK;
}
