#pragma once

#include "server/log/ReportLog.h"
#include "server/store/ReportSink.h"

// Keeps each record as a line of the JSON log; done runs once the line is written.
class LogSink : public ReportSink {
public:
    explicit LogSink(ReportLog& log) : m_log(log) {}
    void Record(QJsonObject entry, std::function<void()> done) override {
        m_log.Write(std::move(entry));
        if (done)
            done();
    }

private:
    ReportLog& m_log;
};
