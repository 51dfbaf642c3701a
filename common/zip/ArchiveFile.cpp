#include "common/zip/ArchiveFile.h"

#include <QFile>

#include <archive.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qsizetype kReadBlock = 256 * 1024;

void SupportFormats(archive* pArchive, bool bZip) {
    if (bZip) {
        archive_read_support_format_zip_seekable(pArchive);
        return;
    }
    archive_read_support_format_tar(pArchive);
    archive_read_support_format_gnutar(pArchive);
    archive_read_support_format_7zip(pArchive);
    archive_read_support_filter_gzip(pArchive);
    archive_read_support_filter_xz(pArchive);
    archive_read_support_filter_bzip2(pArchive);
    archive_read_support_filter_zstd(pArchive);
}
} // namespace

std::unique_ptr<ArchiveFile> ArchiveFile::Open(const QString& strPath, bool bZip, qint64 nPrefix) {
    UniqueFd file(::open(QFile::encodeName(strPath).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (!file.IsValid() || ::fstat(file.Get(), &st) != 0 || nPrefix < 0 || nPrefix > st.st_size)
        return nullptr;
    std::unique_ptr<ArchiveFile> pFile(
        new ArchiveFile(std::move(file), nPrefix, qint64(st.st_size) - nPrefix));
    archive* a = archive_read_new();
    if (!a)
        return nullptr;
    pFile->m_pArchive = a;
    SupportFormats(a, bZip);
    archive_read_set_callback_data(a, pFile.get());
    archive_read_set_read_callback(a, Read);
    archive_read_set_seek_callback(a, Seek);
    archive_read_set_skip_callback(a, Skip);
    if (archive_read_open1(a) != ARCHIVE_OK)
        return nullptr;
    return pFile;
}

ArchiveFile::ArchiveFile(UniqueFd file, qint64 nPrefix, qint64 nSize)
    : m_file(std::move(file)), m_nPrefix(nPrefix), m_nSize(nSize), m_buffer(kReadBlock, '\0') {}

ArchiveFile::~ArchiveFile() {
    if (m_pArchive)
        archive_read_free(m_pArchive);
}

la_ssize_t ArchiveFile::Read(archive*, void* pData, const void** ppBlock) {
    auto* pFile = static_cast<ArchiveFile*>(pData);
    // A hole of a sparse archive reads as zeros without the system filling pages for it.
    const off_t nAt = off_t(pFile->m_nPrefix + pFile->m_nPosition);
    const off_t nData = ::lseek(pFile->m_file.Get(), nAt, SEEK_DATA);
    if (nData > nAt || (nData < 0 && errno == ENXIO && pFile->m_nPosition < pFile->m_nSize)) {
        const qint64 nHole =
            nData > nAt ? qint64(nData - nAt) : pFile->m_nSize - pFile->m_nPosition;
        static const QByteArray zeros(kReadBlock, '\0');
        *ppBlock = zeros.constData();
        const qint64 nCount = qMin(nHole, qint64(kReadBlock));
        pFile->m_nPosition += nCount;
        return la_ssize_t(nCount);
    }
    *ppBlock = pFile->m_buffer.constData();
    for (;;) {
        const ssize_t nRead =
            ::pread(pFile->m_file.Get(), pFile->m_buffer.data(), size_t(pFile->m_buffer.size()),
                    off_t(pFile->m_nPrefix + pFile->m_nPosition));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead > 0)
            pFile->m_nPosition += nRead;
        return nRead < 0 ? ARCHIVE_FATAL : la_ssize_t(nRead);
    }
}

la_int64_t ArchiveFile::Seek(archive*, void* pData, la_int64_t nOffset, int nWhence) {
    auto* pFile = static_cast<ArchiveFile*>(pData);
    const qint64 nFrom = nWhence == SEEK_SET   ? 0
                         : nWhence == SEEK_CUR ? pFile->m_nPosition
                                               : pFile->m_nSize;
    // Offsets come from the archive: nothing before its start or past its end.
    if (nOffset < -nFrom || nOffset > pFile->m_nSize - nFrom)
        return ARCHIVE_FATAL;
    pFile->m_nPosition = nFrom + nOffset;
    return pFile->m_nPosition;
}

la_int64_t ArchiveFile::Skip(archive*, void* pData, la_int64_t nCount) {
    auto* pFile = static_cast<ArchiveFile*>(pData);
    const qint64 nSkipped = qBound(qint64(0), qint64(nCount), pFile->m_nSize - pFile->m_nPosition);
    pFile->m_nPosition += nSkipped;
    return nSkipped;
}
