#pragma once

#include "server/listen/HttpExchange.h"
#include "server/listen/TcpListener.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

struct HttpSettings {
    TcpSettings tcp;
    int nLoops = 0;               // 0: one a core
    int nClientTimeoutMs = 10000; // for the whole request head, and between two pieces of a reply
    size_t nMaxHeaderBytes = 8192;
};

// The HTTP side's server on event loops, one request per connection. A head over the limit gets
// 431, a malformed one 400; a file body goes out with sendfile as fast as the peer takes it, so a
// slow download holds no thread.
class HttpListener : public TcpListener {
public:
    using Handler = std::function<HttpReply(const HttpRequest& request)>;
    // A request that ended in an error or a time-out: its kind and the log line's fields.
    using Problem = std::function<void(const QString& strKind, QJsonObject entry)>;

    HttpListener(HttpSettings settings, Handler handler, Problem problem);

private:
    struct Settings {
        HttpSettings http;
        Handler handler;
        Problem problem;
    };
};
