#pragma once

#include "common/platform/UniqueFd.h"

#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

class LocalConnection;

// Listens on a local (AF_UNIX) socket file that only this user may use.
class LocalServer : public QObject {
    Q_OBJECT

public:
    explicit LocalServer(QObject* pParent = nullptr);
    ~LocalServer() override;

    // Whatever is at strPath goes first: a socket left by a process that crashed is in the way.
    bool Listen(const QString& strPath);
    bool IsListening() const { return m_socket.IsValid(); }
    // The socket file's path while listening.
    QString Path() const { return m_strPath; }
    // Stops listening and removes the socket file; connections already taken stay open.
    void Close();

    // The connections waiting now, the server their parent.
    QList<LocalConnection*> TakePending();

signals:
    void NewConnection();

private:
    void OnAcceptable();
    void AcceptWaiting();

    UniqueFd m_socket;
    QSocketNotifier m_notifier{QSocketNotifier::Read, this};
    QString m_strPath;
    QList<LocalConnection*> m_pending;
};
