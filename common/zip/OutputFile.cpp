/*
 * Writes a file so that its final name shows either the old content or the complete new one. The
 * order is Create(), Write() as often as needed, SetTimes(), then Commit(), which renames the
 * temporary file. The folder descriptor is borrowed and must stay open until the object is gone.
 */
#include "common/zip/OutputFile.h"

#include <QRandomGenerator>

#include <cerrno>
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
    // O_EXCL makes a taken name fail instead of opening what is there; only that failure is worth
    // another random name.
    for (int nTry = 0; nTry < 16; ++nTry) {
        m_tempName = ".jvzip-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int nFd =
            ::openat(nFolderFd, m_tempName.constData(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(nMode));
        if (nFd >= 0) {
            m_file.Reset(nFd);
            // The umask has already reduced the mode given to openat(), so an exact mode has to be
            // set again.
            return !bExactMode || ::fchmod(nFd, mode_t(nMode)) == 0;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool OutputFile::Write(const char* pData, qsizetype nSize) {
    while (nSize > 0) {
        const ssize_t nDone = ::write(m_file.Get(), pData, size_t(nSize));
        if (nDone < 0 && errno == EINTR)
            continue;
        // A write may take only part of the data, and the loop goes on with the rest; zero counts
        // as failure, or it could loop forever.
        if (nDone <= 0)
            return false;
        pData += nDone;
        nSize -= nDone;
    }
    return true;
}

// Call it after the last Write(), which would change the modification time again.
void OutputFile::SetTimes(const QDateTime& timeAccess, const QDateTime& timeModification) {
    const timespec times[2] = {ToTimespec(timeAccess), ToTimespec(timeModification)};
    ::futimens(m_file.Get(), times);
}

int ReplacedFileMode(int nFolderFd, const QByteArray& name) {
    struct stat st;
    if (::fstatat(nFolderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
        return -1;
    return int(st.st_mode & 07777);
}

bool OutputFile::Commit() {
    // Closing can still report a write error, so it has to succeed before the old file is
    // replaced.
    const bool bClosed = ::close(m_file.Release()) == 0;
    if (bClosed &&
        ::renameat(m_nFolderFd, m_tempName.constData(), m_nFolderFd, m_name.constData()) == 0)
        return true;
    ::unlinkat(m_nFolderFd, m_tempName.constData(), 0);
    return false;
}
