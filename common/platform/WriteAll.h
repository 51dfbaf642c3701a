#pragma once

#include <QByteArray>

#include <cerrno>

#include <unistd.h>

// Writes all of baData to nFd, again after an interrupted or short write; false on an error.
inline bool WriteAll(int nFd, const QByteArray& baData) {
    qsizetype nDone = 0;
    while (nDone < baData.size()) {
        const ssize_t nWritten =
            ::write(nFd, baData.constData() + nDone, size_t(baData.size() - nDone));
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        nDone += nWritten;
    }
    return true;
}
