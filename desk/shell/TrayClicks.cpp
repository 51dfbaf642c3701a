/*
 * Turns tray notifications into ToggleRequested, with a single-shot timer remembering a pending
 * single click.
 */
#include "desk/shell/TrayClicks.h"

CTrayClicks::CTrayClicks(std::chrono::milliseconds doubleClickInterval, QObject* pParent)
    : QObject(pParent) {
    m_timerSingleClick.setSingleShot(true);
    m_timerSingleClick.setInterval(doubleClickInterval);
    connect(&m_timerSingleClick, &QTimer::timeout, this, &CTrayClicks::ToggleRequested);
}

void CTrayClicks::OnActivated(QSystemTrayIcon::ActivationReason eReason) {
    // Read before stop(), which resets it. Stopping first also keeps a pending click from asking
    // again after a double-click.
    const bool bSecondClick = m_timerSingleClick.isActive();
    m_timerSingleClick.stop();
    switch (eReason) {
    case QSystemTrayIcon::Trigger:
        if (bSecondClick)
            emit ToggleRequested();
        else
            m_timerSingleClick.start();
        break;
    case QSystemTrayIcon::DoubleClick:
        emit ToggleRequested();
        break;
    default:
        // The menu or another button: a single click that waited for its pair is dropped.
        break;
    }
}
