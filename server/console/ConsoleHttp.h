#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One request as the console's pages see it, whatever carried it.
struct ConsoleRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QByteArray cookie;
    QByteArray authorization;
    QByteArray contentType;
    QByteArray body;
    QString strPeer; // the client's address, which login attempts are counted by
};

struct ConsoleResponse {
    int nStatus = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    void AddHeader(const QByteArray& name, const QByteArray& value) {
        headers.append({name, value});
    }
};
