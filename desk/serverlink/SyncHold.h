#pragma once

#include <functional>

// The main window as one synchronisation run holds it: before the run's first catalog change the
// window is asked, once, to keep the user out of the lists, with the busy splash or without.
// A hold that began without the splash stays without it.
class CSyncHold {
public:
    // fnHold runs the request and returns once the window is held.
    explicit CSyncHold(std::function<void(bool bSplash)> fnHold);

    void Hold(bool bSplash);
    bool IsHeld() const { return m_bHeld; }

private:
    const std::function<void(bool bSplash)> m_fnHold;
    bool m_bHeld = false;
};
