#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay on 127.0.0.1, at a port the system picks, in front of a server on nTargetPort. The
// first connection whose body reaches nFirstBodyBytes passes the response head and those bytes,
// then holds the rest back until the relay is destroyed, as a stalled network would; shorter
// bodies before it (a package's signature) and every later connection pass whole.
class HoldingRelay {
public:
    HoldingRelay(quint16 nTargetPort, qint64 nFirstBodyBytes);
    ~HoldingRelay();
    HoldingRelay(const HoldingRelay&) = delete;
    HoldingRelay& operator=(const HoldingRelay&) = delete;

    // False when no port could be bound.
    bool Start();
    QString Url(const QString& strPath) const;

private:
    void Accept();
    void Relay(int nClient, qint64 nBodyLimit);

    const quint16 m_nTargetPort;
    const qint64 m_nFirstBodyBytes;
    int m_nListener = -1;
    quint16 m_nPort = 0;
    std::atomic<bool> m_bStopping{false};
    std::atomic<bool> m_bHeld{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_relays;
};
