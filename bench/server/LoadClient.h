#pragma once

#include <QByteArray>
#include <QList>

// Exchanges with a server on 127.0.0.1: connect, send the request, read until the server closes.
struct LoadResult {
    qint64 nAnswered = 0; // exchanges that got a reply
    qint64 nFailed = 0;   // refused, reset, or closed without a reply
    qint64 nUnanswered = 0;
    QList<qint64> latenciesUs; // of the answered ones
    double dSeconds = 0;

    double Rate() const { return dSeconds > 0 ? double(nAnswered) / dSeconds : 0; }
    qint64 PercentileUs(double dShare) const;
};

// nConnections exchanges kept going for nDurationMs, over nThreads event loops.
LoadResult RunLoad(quint16 nPort, const QByteArray& request, int nConnections, int nDurationMs,
                   int nThreads);
// nConnections exchanges started at once, each once; those without a reply after nWaitMs count as
// unanswered.
LoadResult RunBurst(quint16 nPort, const QByteArray& request, int nConnections, int nWaitMs);
// A blocking socket connected to 127.0.0.1:nPort (or not, when that failed), with nReceiveBuffer
// bytes of receive buffer unless 0.
int ConnectTo(quint16 nPort, int nReceiveBuffer = 0);
// One exchange on a blocking socket: the reply, and its time in microseconds (-1 when it failed).
qint64 TimedExchange(quint16 nPort, const QByteArray& request, QByteArray* pReply = nullptr);
