#pragma once

#include <QHash>
#include <QObject>

// State of an entry's web popup.
inline constexpr quint32 POPUP_OPEN = 8888;
inline constexpr quint32 POPUP_CLOSED = 4444;

// Which entries have a web popup open: one popup per entry at a time (UI thread only).
class CPopupRegistry : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the entry may open a popup now: none is open for it. Entry 1 never may.
    bool MayOpen(quint32 nEntryId);
    // The entry's popup is open until it is destroyed.
    void Track(quint32 nEntryId, QObject* pPopup);
    // POPUP_OPEN, POPUP_CLOSED, another stored value, or 0 for an entry never recorded.
    quint32 State(quint32 nEntryId) const { return m_states.value(nEntryId); }

private:
    QHash<quint32, quint32> m_states;
};
