#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// What a download needs of the final response's status line and headers.
struct ResponseHead {
    int nStatus = 0;
    qint64 nLength = -1; // the body's Content-Length, -1 unknown
    QByteArray etag;
    QByteArray lastModified;
    QByteArray date;
    QByteArray contentRange;
};

// What If-Range may carry to continue this body: a strong ETag, else a Last-Modified date that
// is strong, being at least a second older than the response's Date. Empty: none.
QByteArray ResumeValidator(const ResponseHead& head);

// "bytes <first>-<last>/<total>", with "*" for a total the server does not know (-1).
struct ContentRange {
    qint64 nFirst = 0;
    qint64 nLast = 0;
    qint64 nTotal = -1;
};
std::optional<ContentRange> ParseContentRange(const QByteArray& value);
