#pragma once

#include "common/platform/UniqueFd.h"

#include <QByteArray>
#include <QDateTime>

#include <sys/stat.h>

// A file written under a temporary name beside its final one and moved over it only when complete:
// a failed entry leaves what was there before, and a link in the way is replaced, never written
// through. Discarded unless committed.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // False when the name is taken by a folder or by a read-only file, or nothing can be created.
    // The file gets nMode less the umask, or with bExactMode nMode as it is.
    bool Create(int nFolderFd, const QByteArray& name, quint32 nMode, bool bExactMode);
    // Blocks come in any order; the file ends at the furthest block, holes read as zeros.
    bool WriteAt(qint64 nOffset, const char* pData, qsizetype nSize);
    // Set when committed; invalid times are left as the system set them.
    void SetTimes(const QDateTime& timeAccess, const QDateTime& timeModification);
    bool Commit();

private:
    int m_nFolderFd = -1;
    UniqueFd m_file;
    QByteArray m_name;
    QByteArray m_tempName;
    qint64 m_nEnd = 0;
    timespec m_times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
};

// Permission bits of the regular file under name, a link not followed; -1 when there is none.
int ReplacedFileMode(int nFolderFd, const QByteArray& name);

// A symbolic link holding target, made beside its name and moved over it like a file: false when
// the name is taken by a folder or a read-only file.
bool MakeLink(int nFolderFd, const QByteArray& name, const QByteArray& target);
