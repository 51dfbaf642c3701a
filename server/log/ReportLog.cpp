#include "server/log/ReportLog.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

ReportLog::ReportLog(const QString& strPath) : m_strPath(strPath == u"-"_s ? QString() : strPath) {
    Open();
}

void ReportLog::Open() {
    if (m_strPath.isEmpty()) {
        // Append would seek, which a pipe or the journal's socket refuses.
        (void)m_file.open(stdout, QIODevice::WriteOnly);
    } else {
        m_file.setFileName(m_strPath);
        (void)m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    }
}

void ReportLog::Reopen() {
    std::lock_guard lock(m_mutex);
    if (m_strPath.isEmpty())
        return;
    m_file.close();
    Open();
}

// The local time to the millisecond. Each thread looks at the time zone once a second, as a look
// takes glibc's time zone lock and a stat of /etc/localtime; under the log lock, which also keeps
// that glibc code, locked where ThreadSanitizer cannot see it, to one thread at a time.
QByteArray ReportLog::Now() {
    // Plain data: nothing to destroy at a thread's end, before a last line is written.
    thread_local qint64 nSecond = -1;
    thread_local char szSecond[32] = {}; // nSecond as the log writes it
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != nSecond) {
        nSecond = now.tv_sec;
        const QByteArray second =
            QDateTime::fromSecsSinceEpoch(now.tv_sec).toString(u"yyyy-MM-ddTHH:mm:ss"_s).toLatin1();
        qstrncpy(szSecond, second.constData(), sizeof szSecond);
    }
    char szTime[40];
    std::snprintf(szTime, sizeof szTime, "%s.%03d", szSecond, int(now.tv_nsec / 1000000));
    return QByteArray(szTime);
}

void ReportLog::Write(QJsonObject entry) {
    entry.remove(u"at"_s);
    if (!entry.isEmpty() && entry.constBegin().key() < u"at"_s) {
        std::lock_guard lock(m_mutex);
        entry.insert(u"at"_s, QString::fromLatin1(Now()));
        m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
        m_file.flush();
        return;
    }
    // Where "at" sorts first, the rest is written outside the lock.
    const QByteArray rest = QJsonDocument(entry).toJson(QJsonDocument::Compact).mid(1);
    std::lock_guard lock(m_mutex);
    const QByteArray at = Now();
    m_file.write("{\"at\":\"" + at + (rest == "}" ? "\"" : "\",") + rest + '\n');
    m_file.flush();
}
