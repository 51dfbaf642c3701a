#pragma once

#include "common/platform/UniqueFd.h"

#include <QByteArray>
#include <QDateTime>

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
    bool Write(const char* pData, qsizetype nSize);
    // Invalid times are left as the system set them.
    void SetTimes(const QDateTime& timeAccess, const QDateTime& timeModification);
    bool Commit();

private:
    int m_nFolderFd = -1;
    UniqueFd m_file;
    QByteArray m_name;
    QByteArray m_tempName;
};

// Permission bits of the regular file under name, a link not followed; -1 when there is none.
int ReplacedFileMode(int nFolderFd, const QByteArray& name);
