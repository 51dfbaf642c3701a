#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

// Desktops sending start-up reports to a report port as fast as replies come: each connection
// one request, each report named by its own id in the time field ("id-<n>"), so that what was
// acknowledged can be looked for in the store afterwards.
class ReportLoad {
public:
    ReportLoad(quint16 nPort, int nConnections);
    ~ReportLoad();
    // Stops sending and waits for the senders; acknowledged ids are final afterwards.
    void Stop();
    qint64 Acknowledged() const { return m_nAcknowledged.load(); }
    QSet<QString> AcknowledgedIds() const;

private:
    void Send(int nThread);

    const quint16 m_nPort;
    std::atomic<bool> m_bStop{false};
    std::atomic<qint64> m_nAcknowledged{0};
    std::vector<std::vector<QString>> m_ids; // per thread
    std::vector<std::thread> m_threads;
};

// The ids of the start-up reports in a store.
QSet<QString> StoredIds(const QString& strStoreUrl);
// The ids of the start-up lines of a JSON log.
QSet<QString> LoggedIds(const QString& strLogPath);
