#pragma once

#include "server/listen/HttpExchange.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

class ReportLog;

// The start of a file request's log line; the line gets the status and the body bytes sent.
QJsonObject FileRequestEntry(const HttpRequest& request, const QString& strName);

// The file at strPath with a strong ETag and its Last-Modified date: the whole file, or one byte
// range when asked for (206; 416 when it starts beyond the end), unless If-Range names another
// version of the file. The request is logged once the body has gone out. Nothing when the file
// cannot be read.
std::optional<HttpReply> FileReply(const QString& strPath, const std::string& contentType,
                                   const HttpRequest& request, QJsonObject entry, ReportLog& log);
