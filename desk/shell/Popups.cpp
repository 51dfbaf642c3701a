#include "desk/shell/Popups.h"

namespace {

// Stored for id 1 when the registry is first found empty, so that id 1 never opens a popup.
constexpr quint32 POPUP_RESERVED = 3;

} // namespace

bool CPopupRegistry::MayOpen(quint32 nEntryId) {
    if (m_states.isEmpty())
        m_states.insert(1, POPUP_RESERVED);
    const auto it = m_states.constFind(nEntryId);
    return it == m_states.cend() || *it == POPUP_CLOSED;
}
