#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

#include <mutex>

// One JSON object a line, each stamped with the local time of writing and flushed at once, to a
// file (appended to) or to standard output. Safe from any thread.
class ReportLog {
public:
    explicit ReportLog(const QString& strPath = QString());
    bool IsOpen() const { return m_file.isOpen(); }
    void Write(QJsonObject entry);

private:
    std::mutex m_mutex;
    QFile m_file;
};
