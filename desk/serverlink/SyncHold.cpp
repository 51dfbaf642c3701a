/*
 * Passes on the first hold request and drops later ones, whatever their splash flag.
 */
#include "desk/serverlink/SyncHold.h"

CSyncHold::CSyncHold(std::function<void(bool bSplash)> fnHold) : m_fnHold(std::move(fnHold)) {}

void CSyncHold::Hold(bool bSplash) {
    if (m_bHeld)
        return;
    m_bHeld = true;
    if (m_fnHold)
        m_fnHold(bSplash);
}
