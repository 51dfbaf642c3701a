#pragma once

#include <Qt>

class QEvent;
class QPainter;
class QRect;
class QWidget;

// Skinned controls draw no frame of their own, so they show the keyboard focus with the platform's
// focus rectangle. As on the platform, the cue shows when the keyboard moved the focus to the
// control, and goes with a click on it; it stays while the window is away.
class CFocusCue {
public:
    // Follows the control's focus events and mouse presses; true when the cue changed.
    bool Follow(const QEvent& event);
    bool IsShown() const { return m_bShown; }

private:
    bool m_bShown = false;
};

void DrawFocusCue(QPainter& painter, const QWidget& widget, const QRect& rcCue);
