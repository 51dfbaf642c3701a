#pragma once

#include "common/platform/DeskMessage.h"
#include "common/platform/LocalConnection.h"
#include "desk/web/PopupMessages.h"

#include <QObject>
#include <QTimer>

#include <chrono>

// The web helper's side of the desktop's popups: it opens what the desktop asks for and tells it
// when an entry popup's close button was used and when the popup is gone. It finishes when the
// desktop's connection closes, and when no popup was open for the idle time after the last one
// closed (the desktop connects only to ask for one).
class CWebHelper : public QObject, public CDeskMessageReceiver {
    Q_OBJECT

public:
    CWebHelper(const QString& strServerPath, std::chrono::milliseconds idle,
               QObject* pParent = nullptr);

    // False when the desktop is not there.
    bool Connect();

    // WM_DESK_POPUPCLOSED from a popup's close button.
    qintptr OnDeskMessage(int nMessage, qintptr wParam, qintptr lParam) override;

signals:
    void Finished();

protected:
    bool event(QEvent* pEvent) override;

private:
    void ReadMessages();
    void Open(const CPopupMessage& message);
    void Send(PopupMessageKind eKind, quint32 nEntryId);
    void OnPopupGone();

    const QString m_strServerPath;
    LocalConnection m_connection;
    CPopupFrameReader m_reader;
    QTimer m_idleTimer;
    int m_nOpenPopups = 0;
};
