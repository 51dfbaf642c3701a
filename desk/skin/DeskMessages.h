#pragma once

// The desktop's own window messages, carried by SendDeskMessage and PostDeskMessage. Every one
// returns 0 unless noted.

// Download worker to main window, sent: a package is in place. lParam: the entry's record.
inline constexpr int WM_DESK_DOWNLOADED = 0x4D9;
// Server link to main window, sent: catalogs changed, rebuild the views.
inline constexpr int WM_DESK_SYNCDONE = 0x4DC;
// Download worker to its dialog: the worker has ended.
inline constexpr int WM_DESK_DOWNLOADEND = 0x4DD;
// Web popup to main window: its close button was pressed. lParam: the entry id.
inline constexpr int WM_DESK_POPUPCLOSED = 0x4E6;
// Posted to the main window: show or remove the busy splash as m_bBusySplash says.
inline constexpr int WM_DESK_BUSY = 0x4E8;
// Server link to main window, sent before synchronisation first changes a catalog: keep the user
// out of the lists, with the wait cursor, until WM_DESK_SYNCDONE. wParam: 1 also shows the busy
// splash.
inline constexpr int WM_DESK_SYNCHOLD = 0x4E9;
// Tray icon to main window. wParam: icon id 162, lParam: the QSystemTrayIcon::ActivationReason.
// Returns 1.
inline constexpr int WM_DESK_TRAY = 0x7E9;
// Posted to the main window: its modal run ends and with it the program, as the system's quit
// message does.
inline constexpr int WM_DESK_QUIT = 0x12;
