#pragma once

// The desktop's own window messages, carried by SendDeskMessage and PostDeskMessage. Every one
// returns 0 unless noted.

// Web popup to main window: its close button was pressed. lParam: the entry id.
inline constexpr int WM_DESK_POPUPCLOSED = 0x4E6;
// Web popup to main window: it no longer exists, however it closed, also when the web helper that
// showed it ended. lParam: the entry id.
inline constexpr int WM_DESK_POPUPGONE = 0x4E7;
// Posted to the main window: show or remove the busy splash as m_bBusySplash says.
inline constexpr int WM_DESK_BUSY = 0x4E8;
// Tray icon to main window. wParam: icon id 162, lParam: the QSystemTrayIcon::ActivationReason.
// Returns 1.
inline constexpr int WM_DESK_TRAY = 0x7E9;
// Posted to the main window: its modal run ends and with it the program, as the system's quit
// message does.
inline constexpr int WM_DESK_QUIT = 0x12;
