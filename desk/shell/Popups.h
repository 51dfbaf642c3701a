#pragma once

#include <QHash>

// State of an entry's web popup in g_popups.
inline constexpr quint32 POPUP_OPEN = 8888;
inline constexpr quint32 POPUP_CLOSED = 4444;

// Entry id to popup state, shared by the entry runner and the web popups (UI thread only).
extern QHash<quint32, quint32> g_popups;
