#pragma once

#include <QJsonObject>
#include <QString>

#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

class ReportLog;

// The start of a file request's log line; the line gets the status and the body bytes sent.
QJsonObject FileRequestEntry(const httplib::Request& request, const QString& strName);

// Sends the file at strPath with a strong ETag and its Last-Modified date: the whole file, or
// one byte range when asked for (206; 416 when it starts beyond the end), unless If-Range names
// another version of the file. Logs the request once the body has gone out. False when the file
// cannot be read; nothing is sent then.
bool SendFile(const QString& strPath, const std::string& contentType,
              const httplib::Request& request, httplib::Response& response, QJsonObject entry,
              ReportLog& log);
