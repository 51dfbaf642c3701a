/*
 * Records desk messages in order of arrival, so that a test can compare the list with what it
 * expects. Events reach event(), and dispatching passes desk messages on to OnDeskMessage.
 */
#pragma once

#include "common/platform/DeskMessage.h"

#include <QList>
#include <QWidget>

#include <functional>

// A window that keeps every desk message it receives, with a note taken when it arrived.
class CDeskRecorder : public QWidget, public CDeskMessageReceiver {
public:
    struct CMessage {
        int nMessage;
        qintptr wParam;
        qintptr lParam;
        QString strNote;
        bool operator==(const CMessage&) const = default;
    };

    // Called as each message arrives, to capture state at that moment; when unset, notes stay
    // empty.
    std::function<QString()> m_fnNote;
    QList<CMessage> m_messages;

    qintptr OnDeskMessage(int nMessage, qintptr wParam, qintptr lParam) override {
        m_messages.append({nMessage, wParam, lParam, m_fnNote ? m_fnNote() : QString()});
        return 0;
    }

protected:
    bool event(QEvent* pEvent) override {
        // Events that the dispatcher does not take go on to QWidget, so the window otherwise
        // behaves normally.
        return DispatchDeskMessage(pEvent, this) || QWidget::event(pEvent);
    }
};

inline qintptr AsParam(QObject* pObject) {
    return reinterpret_cast<qintptr>(pObject);
}
