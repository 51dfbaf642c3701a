#include "common/zip/OutputFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
bool IsReplaceable(int nFolderFd, const QByteArray& name) {
    struct stat st;
    if (::fstatat(nFolderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode))
        return false;
    // A read-only file stays, as it would under the read-only attribute, whoever runs us.
    return !S_ISREG(st.st_mode) || (st.st_mode & 0222) != 0;
}

QByteArray TemporaryName() {
    return ".jvzip-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

timespec ToTimespec(const QDateTime& time) {
    if (!time.isValid())
        return {0, UTIME_OMIT};
    const qint64 nMsecs = time.toMSecsSinceEpoch();
    // Rounds down for times before 1970, since the nanoseconds must not be negative: -1 ms gives
    // second -1 and 999000000 ns.
    const qint64 nSeconds = nMsecs >= 0 ? nMsecs / 1000 : (nMsecs - 999) / 1000;
    return {time_t(nSeconds), long((nMsecs - nSeconds * 1000) * 1000000)};
}
} // namespace

OutputFile::~OutputFile() {
    // Commit() releases the descriptor, so only a file that was created and not committed is
    // removed here.
    if (m_file.IsValid()) {
        m_file.Reset();
        ::unlinkat(m_nFolderFd, m_tempName.constData(), 0);
    }
}

bool OutputFile::Create(int nFolderFd, const QByteArray& name, quint32 nMode, bool bExactMode) {
    if (!IsReplaceable(nFolderFd, name))
        return false;
    m_nFolderFd = nFolderFd;
    m_name = name;
    for (int nTry = 0; nTry < 16; ++nTry) {
        m_tempName = TemporaryName();
        const int nFd =
            ::openat(nFolderFd, m_tempName.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(nMode));
        if (nFd >= 0) {
            m_file.Reset(nFd);
            return !bExactMode || ::fchmod(nFd, mode_t(nMode)) == 0;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool OutputFile::WriteAt(qint64 nOffset, const char* pData, qsizetype nSize) {
    m_nEnd = qMax(m_nEnd, nOffset + nSize);
    // Zeros become a hole, as the archiver's sparse file or a game's padding was.
    if (nSize == 0 || (pData[0] == 0 && std::memcmp(pData, pData + 1, size_t(nSize - 1)) == 0))
        return true;
    while (nSize > 0) {
        const ssize_t nDone = ::pwrite(m_file.Get(), pData, size_t(nSize), off_t(nOffset));
        if (nDone < 0 && errno == EINTR)
            continue;
        if (nDone <= 0)
            return false;
        pData += nDone;
        nSize -= nDone;
        nOffset += nDone;
    }
    return true;
}

void OutputFile::SetTimes(const QDateTime& timeAccess, const QDateTime& timeModification) {
    m_times[0] = ToTimespec(timeAccess);
    m_times[1] = ToTimespec(timeModification);
}

int ReplacedFileMode(int nFolderFd, const QByteArray& name) {
    struct stat st;
    if (::fstatat(nFolderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return -1;
    return int(st.st_mode & 07777);
}

bool OutputFile::Commit() {
    const bool bSized = ::ftruncate(m_file.Get(), off_t(m_nEnd)) == 0;
    ::futimens(m_file.Get(), m_times);
    const bool bClosed = ::close(m_file.Release()) == 0 && bSized;
    if (bClosed &&
        ::renameat(m_nFolderFd, m_tempName.constData(), m_nFolderFd, m_name.constData()) == 0)
        return true;
    ::unlinkat(m_nFolderFd, m_tempName.constData(), 0);
    return false;
}

bool MakeLink(int nFolderFd, const QByteArray& name, const QByteArray& target) {
    if (!IsReplaceable(nFolderFd, name))
        return false;
    for (int nTry = 0; nTry < 16; ++nTry) {
        const QByteArray tempName = TemporaryName();
        if (::symlinkat(target.constData(), nFolderFd, tempName.constData()) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::renameat(nFolderFd, tempName.constData(), nFolderFd, name.constData()) == 0)
            return true;
        ::unlinkat(nFolderFd, tempName.constData(), 0);
        return false;
    }
    return false;
}
