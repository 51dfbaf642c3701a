#pragma once

// The desktop's own window messages, carried by SendDeskMessage and PostDeskMessage. Every one
// returns 0 unless noted.

// Tile to its view: open the game's tool list. lParam: the game id.
inline constexpr int WM_DESK_OPENGAME = 0x4CE;
// Tile to its view, forwarded unchanged to the main window: run the entry. lParam: the tile.
inline constexpr int WM_DESK_RUN = 0x4D2;
// Tile to view (lParam: the tile), view to main window (wParam: entry id, lParam: the view).
inline constexpr int WM_DESK_DELETE = 0x4D5;
// Tile to its view before a run or open: remember the clicked entry. lParam: the entry id.
inline constexpr int WM_DESK_SELECT = 0x4D7;
// View to main window: a game's tool list is open.
inline constexpr int WM_DESK_GAMEOPENED = 0x4D8;
// Tile to view (lParam: the tile), view to main window (wParam: entry id, lParam: the view).
inline constexpr int WM_DESK_SETDIR = 0x4DA;
// View to main window: show the view's title in the caption label. lParam: view kind 1, 2 or 3.
inline constexpr int WM_DESK_CAPTION = 0x4DB;
// Web popup to main window: its close button was pressed. lParam: the entry id.
inline constexpr int WM_DESK_POPUPCLOSED = 0x4E6;
// Tile to main window: show the feedback dialog. lParam: the tile.
inline constexpr int WM_DESK_FEEDBACK = 0x4E7;
// Posted to the main window: show or remove the busy splash as m_bBusySplash says.
inline constexpr int WM_DESK_BUSY = 0x4E8;
// Tray icon to main window. wParam: icon id 162, lParam: the QSystemTrayIcon::ActivationReason.
// Returns 1.
inline constexpr int WM_DESK_TRAY = 0x7E9;
// Posted to the main window: its modal run ends and with it the program, as the system's quit
// message does.
inline constexpr int WM_DESK_QUIT = 0x12;
