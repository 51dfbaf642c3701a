#pragma once

#include "common/platform/UniqueFd.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <chrono>

// One end of a local (AF_UNIX) stream connection, driven by the event loop of its thread.
class LocalConnection : public QObject {
    Q_OBJECT

public:
    explicit LocalConnection(QObject* pParent = nullptr);
    // A connection a server has accepted.
    LocalConnection(UniqueFd socket, QObject* pParent);

    // False when nothing listens at strPath. A listener whose queue is full is waited for at most
    // wait.
    bool ConnectTo(const QString& strPath, std::chrono::milliseconds wait);
    // Queues the bytes; the event loop sends them as the peer takes them.
    void Write(const QByteArray& baBytes);
    // Sends what is queued, waiting at most wait for the peer to take it; false when it could not.
    bool Flush(std::chrono::milliseconds wait);
    // The bytes that have arrived and were not read yet.
    QByteArray ReadAll();
    // Closes at once, dropping what is still queued; Closed is not emitted.
    void Abort();
    // -1 when closed.
    int Descriptor() const { return m_socket.Get(); }

signals:
    void DataArrived();
    // The peer closed, or a read or write failed; the connection is closed now.
    void Closed();

private:
    void Open(UniqueFd socket);
    void OnReadable();
    void OnWritable();
    // Sends what the kernel takes now; false on a failure.
    bool SendQueued();
    void OnFailed();

    UniqueFd m_socket;
    QSocketNotifier m_readNotifier{QSocketNotifier::Read, this};
    QSocketNotifier m_writeNotifier{QSocketNotifier::Write, this};
    QByteArray m_baReceived;
    QByteArray m_baQueued;
    qsizetype m_nQueuedSent = 0;
};
