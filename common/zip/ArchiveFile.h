#pragma once

#include "common/platform/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <archive.h>

// An archive file opened for reading through libarchive: a zip archive with seekable reading, so
// that names, sizes and positions come from the central directory, or else a tar (gzip, xz,
// bzip2, zstd or none) or 7z archive. A zip archive is read from nPrefix on: libarchive finds a
// zip64 end record behind a prefix only where the archive's own offsets say it is.
class ArchiveFile {
public:
    static std::unique_ptr<ArchiveFile> Open(const QString& strPath, bool bZip, qint64 nPrefix);
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
    ~ArchiveFile();

    archive* Get() const { return m_pArchive; }

private:
    ArchiveFile(UniqueFd file, qint64 nPrefix, qint64 nSize);
    static la_ssize_t Read(archive*, void* pData, const void** ppBlock);
    static la_int64_t Seek(archive*, void* pData, la_int64_t nOffset, int nWhence);
    static la_int64_t Skip(archive*, void* pData, la_int64_t nCount);

    UniqueFd m_file;
    qint64 m_nPrefix;
    qint64 m_nSize; // of what libarchive sees
    qint64 m_nPosition = 0;
    QByteArray m_buffer;
    archive* m_pArchive = nullptr;
};
