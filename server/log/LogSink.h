#pragma once

#include "server/log/ReportLog.h"
#include "server/store/ReportSink.h"

// Keeps each record as a line of the JSON log, then hands it to the next sink (the store) when
// there is one; done runs once the last of them has kept it.
class LogSink : public ReportSink {
public:
    explicit LogSink(ReportLog& log, ReportSink* pNext = nullptr) : m_log(log), m_pNext(pNext) {}
    void Record(QJsonObject entry, std::function<void()> done) override {
        if (m_pNext) {
            m_log.Write(entry);
            m_pNext->Record(std::move(entry), std::move(done));
            return;
        }
        m_log.Write(std::move(entry));
        if (done)
            done();
    }

private:
    ReportLog& m_log;
    ReportSink* const m_pNext;
};
