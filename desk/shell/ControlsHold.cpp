/*
 * Disables a window's enabled direct children and remembers exactly those, so releasing does not
 * enable a control that was already disabled before.
 */
#include "desk/shell/ControlsHold.h"

void CControlsHold::Hold(QWidget& window) {
    if (m_bHeld)
        return;
    m_bHeld = true;
    for (QWidget* pChild : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pChild->isWindow() || !pChild->isEnabled())
            continue;
        pChild->setEnabled(false);
        m_controls << pChild;
    }
}

void CControlsHold::Release() {
    for (const QPointer<QWidget>& pControl : std::as_const(m_controls)) {
        // Null when the control was deleted during the hold.
        if (pControl)
            pControl->setEnabled(true);
    }
    m_controls.clear();
    m_bHeld = false;
}
