#include "common/platform/DeskMessage.h"

#include "common/platform/UiThread.h"

#include <QCoreApplication>

namespace {

// Runs on the UI thread, where the target is destroyed, so the check cannot race.
qintptr DeliverDeskMessage(const QPointer<QObject>& pTarget, int nMessage, qintptr wParam,
                           qintptr lParam) {
    if (!pTarget)
        return 0;
    CDeskMessageEvent event(nMessage, wParam, lParam);
    QCoreApplication::sendEvent(pTarget.data(), &event);
    return event.Result();
}

} // namespace

CDeskMessageEvent::CDeskMessageEvent(int nMessage, qintptr wParam, qintptr lParam)
    : QEvent(EventType()), m_nMessage(nMessage), m_nWParam(wParam), m_nLParam(lParam) {}

QEvent::Type CDeskMessageEvent::EventType() {
    // A fixed number rather than a registered one: code loaded into the process at run time carries
    // its own copy of this function and must send the same type. Registered types count down from
    // QEvent::MaxUser, far from this one.
    return static_cast<QEvent::Type>(QEvent::User + 0x4D0);
}

bool DispatchDeskMessage(QEvent* pEvent, CDeskMessageReceiver* pReceiver) {
    if (pEvent->type() != CDeskMessageEvent::EventType())
        return false;
    auto* pMessage = static_cast<CDeskMessageEvent*>(pEvent);
    pMessage->SetResult(
        pReceiver->OnDeskMessage(pMessage->Message(), pMessage->WParam(), pMessage->LParam()));
    return true;
}

qintptr SendDeskMessage(const QPointer<QObject>& pTarget, int nMessage, qintptr wParam,
                        qintptr lParam) {
    qintptr nResult = 0;
    RunOnUiThread([&] { nResult = DeliverDeskMessage(pTarget, nMessage, wParam, lParam); });
    return nResult;
}

bool PostDeskMessage(const QPointer<QObject>& pTarget, int nMessage, qintptr wParam,
                     qintptr lParam) {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp || !pTarget)
        return false;
    return QMetaObject::invokeMethod(
        pApp,
        [pTarget, nMessage, wParam, lParam] {
            DeliverDeskMessage(pTarget, nMessage, wParam, lParam);
        },
        Qt::QueuedConnection);
}
