#pragma once

#include <QFile>
#include <QJsonObject>
#include <QString>

#include <mutex>

// One JSON object a line, each stamped with the local time of writing and flushed at once, to a
// file (appended to) or to standard output (an empty path or "-"). Safe from any thread.
class ReportLog {
public:
    explicit ReportLog(const QString& strPath = QString());
    bool IsOpen() const { return m_file.isOpen(); }
    void Write(QJsonObject entry);
    // Opens the file again under its name, after a rotation has moved it away.
    void Reopen();

private:
    void Open();
    static QByteArray Now();

    const QString m_strPath;
    std::mutex m_mutex;
    QFile m_file;
};
