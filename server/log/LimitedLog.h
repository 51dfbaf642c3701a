#pragma once

#include "server/log/ReportLog.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

// Lines that outsiders can cause as often as they like (refusals, time-outs, HTTP errors): one a
// minute per kind and peer address at most. A line says how many times its kind happened for the
// peer since the last line written ("count"); what is left counted at the end is written by
// Flush(). Safe from any thread.
class LimitedLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit LimitedLog(ReportLog& log, Clock clock = std::chrono::steady_clock::now);
    ~LimitedLog() { Flush(); }

    // entry names the peer ("peer", address and port); strKind is what happened.
    void Write(const QString& strKind, QJsonObject entry);
    void Flush();

private:
    struct Pending {
        bool bWritten = false;
        std::chrono::steady_clock::time_point written;
        qint64 nCount = 0;     // since the last line written
        QJsonObject lastEntry; // what the next line says, with the count
    };

    ReportLog& m_log;
    const Clock m_clock;
    std::mutex m_mutex;
    QHash<QString, Pending> m_pending; // by kind and peer address
};
