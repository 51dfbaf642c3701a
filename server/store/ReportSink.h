#pragma once

#include <QJsonObject>

#include <functional>

// Whoever keeps the report side's records: each request or report as one object, with the fields
// the JSON log has always written ("peer", "request" and the request's fields by name). done, when
// given, runs once the record is kept for good, from any thread; a report is acknowledged only
// then.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void Record(QJsonObject entry, std::function<void()> done) = 0;
};
