#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <chrono>

// Which clicks on the tray icon show or hide the main window. An XEmbed tray reports a
// double-click as a single click followed by the double-click; a tray that speaks the
// StatusNotifierItem protocol (KDE Plasma, GNOME with the AppIndicator extension) reports single
// clicks only. So a double-click asks at once, and a single click asks once the double-click
// interval has passed without another click; a second single click within the interval is a
// double-click too. Either way a double-click asks once.
class CTrayClicks : public QObject {
    Q_OBJECT

public:
    explicit CTrayClicks(std::chrono::milliseconds doubleClickInterval, QObject* pParent = nullptr);

    // A notification of the tray icon.
    void OnActivated(QSystemTrayIcon::ActivationReason eReason);

signals:
    void ToggleRequested();

private:
    // Runs while a single click waits to see whether a second one follows.
    QTimer m_timerSingleClick;
};
