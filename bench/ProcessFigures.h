#pragma once

#include <QByteArray>
#include <QFile>

#include <ctime>

// What the probes report of their process.

inline qint64 ClockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A field of /proc/self/status in kB, VmRSS for one; -1 when it cannot be read.
inline qint64 StatusKb(const QByteArray& baField) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& baLine : status.readAll().split('\n'))
        if (baLine.startsWith(baField + ':'))
            return baLine.mid(baField.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
