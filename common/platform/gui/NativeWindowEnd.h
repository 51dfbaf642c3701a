#pragma once

#include <functional>

class QWidget;

// Another program may destroy a window's native window behind Qt's back (on X11 any client can),
// and Qt never learns of it: the widget stays, shown but gone from the screen. fnEnded runs once,
// from the event loop, when that happens to the shown top-level pWindow while it still exists.
// Where the window system does not tell, it never runs.
void WhenNativeWindowDestroyed(QWidget* pWindow, std::function<void()> fnEnded);
