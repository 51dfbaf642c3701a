#pragma once

#include <QList>
#include <QProcess>
#include <QTemporaryDir>

// Debian's HAProxy on 127.0.0.1 at a port chosen at run time, passing TCP connections round robin
// to the given ports of 127.0.0.1.
class HaproxyBalancer {
public:
    ~HaproxyBalancer();
    // False with the reason in strError when HAProxy does not come up.
    bool Start(const QList<quint16>& backends, QString& strError);
    quint16 Port() const { return m_nPort; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_nPort = 0;
};
