#pragma once

#include <QString>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// A real HTTP (or, given a certificate and key, HTTPS) server on 127.0.0.1 at a port the system
// picks, serving from a thread of its own until it is destroyed.
class LocalHttpServer {
public:
    LocalHttpServer();
    LocalHttpServer(const QString& strCertFile, const QString& strKeyFile);
    ~LocalHttpServer();

    // Routes are added before Start(); false when no port could be bound.
    httplib::Server& Routes() { return *m_pServer; }
    bool Start();
    QString Url(const QString& strPath) const;

    // A body without end at strPath, sent in chunks without a length (up to 1 GiB); nSent counts
    // what went into the connection.
    void ServeEndless(const std::string& strPath, std::atomic<qint64>& nSent);

    // For handlers that stall mid-response: returns once the server is shutting down.
    void WaitForShutdown();

private:
    std::unique_ptr<httplib::Server> m_pServer;
    QString m_strScheme;
    int m_nPort = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_shutdown;
    bool m_bShuttingDown = false;
};

// A port on 127.0.0.1 that is bound but not listening, so connections to it are refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    QString Url(const QString& strPath) const;

private:
    int m_nSocket = -1;
    int m_nPort = 0;
};

// Writes cert.pem and key.pem, a self-signed certificate for 127.0.0.1, into strDir.
bool MakeLocalCertificate(const QString& strDir);
