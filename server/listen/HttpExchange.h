#pragma once

#include "common/platform/UniqueFd.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One HTTP request as the HTTP side's pages see it.
struct HttpRequest {
    std::string method;
    std::string target; // as it came in, undecoded
    std::vector<std::pair<std::string, std::string>> headers;
    QString strPeer; // "address:port"

    // The first header of that name, matched without case; empty when there is none.
    const std::string* Header(std::string_view name) const;
};

// What goes back: a status, headers, and a body from memory or a part of an open file.
struct HttpReply {
    int nStatus = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::shared_ptr<UniqueFd> pFile; // set: the body is nFileLength bytes from nFileOffset
    qint64 nFileOffset = 0;
    qint64 nFileLength = 0;
    // Runs once the connection is done with the reply, with the body bytes that went out.
    std::function<void(qint64 nBodyBytes)> sent;
};
