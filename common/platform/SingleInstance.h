#pragma once

#include "common/platform/LocalServer.h"

#include <QObject>

class LocalConnection;

// One desktop per user: the first start holds a lock and a local server named "Jovra_desk" in the
// user's runtime folder (JOVRA_INSTANCE replaces the name); a later start asks it to show itself.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QObject* pParent = nullptr);
    ~SingleInstance() override;

    static QString InstanceName();
    // The local server's full path.
    QString ServerPath() const { return m_strServerPath; }

    // True when this process is the first instance. Otherwise the first one has been asked to
    // show itself, and the caller ends. Two starts at the same moment never both win.
    bool Claim();

    // Show requests arriving from now on emit ShowRequested; earlier ones were dropped.
    void AcceptShowRequests();

signals:
    void ShowRequested();

private:
    void AskFirstToShow();
    void TakeConnections();
    void ReadRequest(LocalConnection* pConnection, QByteArray& baRequest, bool bAccept);

    QString m_strServerPath;
    LocalServer m_server;
    int m_nLockFd = -1;
    bool m_bAccepting = false;
};
