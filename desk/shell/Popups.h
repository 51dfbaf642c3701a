#pragma once

#include <QHash>

// State of an entry's web popup.
inline constexpr quint32 POPUP_OPEN = 8888;
inline constexpr quint32 POPUP_CLOSED = 4444;

// Which entries have a web popup open: one popup per entry at a time (UI thread only).
class CPopupRegistry {
public:
    // Whether the entry may open a popup now: none is open for it. Entry 1 never may.
    bool MayOpen(quint32 nEntryId);
    // The entry's popup is open until Closed is called for it.
    void Opened(quint32 nEntryId) { m_states.insert(nEntryId, POPUP_OPEN); }
    void Closed(quint32 nEntryId) { m_states.insert(nEntryId, POPUP_CLOSED); }
    // POPUP_OPEN, POPUP_CLOSED, another stored value, or 0 for an entry never recorded.
    quint32 State(quint32 nEntryId) const { return m_states.value(nEntryId); }

private:
    QHash<quint32, quint32> m_states;
};
