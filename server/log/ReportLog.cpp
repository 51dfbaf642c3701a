#include "server/log/ReportLog.h"

#include <QDateTime>
#include <QJsonDocument>

#include <cstdio>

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

void ReportLog::Write(QJsonObject entry) {
    // glibc locks its time zone code where ThreadSanitizer cannot see it; the log lock covers it.
    std::lock_guard lock(m_mutex);
    entry.insert(u"at"_s, QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}
