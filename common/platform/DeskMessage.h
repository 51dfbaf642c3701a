#pragma once

#include <QEvent>
#include <QPointer>

// The desktop's own window message: an id with two integer parameters and an integer result.
class CDeskMessageEvent : public QEvent {
public:
    CDeskMessageEvent(int nMessage, qintptr wParam, qintptr lParam);

    static QEvent::Type EventType();

    int Message() const { return m_nMessage; }
    qintptr WParam() const { return m_nWParam; }
    qintptr LParam() const { return m_nLParam; }
    qintptr Result() const { return m_nResult; }
    void SetResult(qintptr nResult) { m_nResult = nResult; }

private:
    int m_nMessage;
    qintptr m_nWParam;
    qintptr m_nLParam;
    qintptr m_nResult = 0;
};

// A window that takes desk messages implements OnDeskMessage and routes its events through
// DispatchDeskMessage first:
//     bool event(QEvent* pEvent) override {
//         return DispatchDeskMessage(pEvent, this) || QDialog::event(pEvent);
//     }
class CDeskMessageReceiver {
public:
    virtual qintptr OnDeskMessage(int nMessage, qintptr wParam, qintptr lParam) = 0;

protected:
    ~CDeskMessageReceiver() = default;
};

// True when pEvent was a desk message; its result is then the receiver's answer.
bool DispatchDeskMessage(QEvent* pEvent, CDeskMessageReceiver* pReceiver);

// Targets live on the UI thread. A worker keeps its target in a QPointer made on the UI thread,
// so that a target destroyed meanwhile is seen as gone.
//
// From the UI thread the handler runs at once; from any other thread the call waits until the UI
// thread has run it. 0 when the target is gone, also when it goes while the call waits.
qintptr SendDeskMessage(const QPointer<QObject>& pTarget, int nMessage, qintptr wParam = 0,
                        qintptr lParam = 0);

// Queues the message for the UI thread's event loop; a target gone by then never sees it.
// False when the target is already gone.
bool PostDeskMessage(const QPointer<QObject>& pTarget, int nMessage, qintptr wParam = 0,
                     qintptr lParam = 0);
