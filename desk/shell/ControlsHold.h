#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Keeps the user away from a window's controls while it is held. The window itself stays enabled:
// a disabled window would drop its wait cursor, which disabled controls still show.
class CControlsHold {
public:
    // Disables every enabled child control of window; again while held does nothing.
    void Hold(QWidget& window);
    // Enables again those of them that still exist.
    void Release();
    bool IsHeld() const { return m_bHeld; }

private:
    QList<QPointer<QWidget>> m_controls;
    bool m_bHeld = false;
};
