#pragma once

#include <QPoint>

class QMenu;
class QWidget;

// The tray icon's id, the application icon's number; tray notifications carry it as wParam.
inline constexpr int TRAY_ICON_ID = 162;

// Every item of both menus carries its command id as its data.

// The tray icon's menu: show or hide, about, exit, with separators between them.
void FillTrayMenu(QMenu& menu);
// The first item offers what the double-click on the tray icon would do.
void SetTrayMenuWindowVisible(QMenu& menu, bool bWindowVisible);

// The main menu behind button 1019: product site, settings, check for update, about, exit.
void FillMainMenu(QMenu& menu);
// Where the main menu opens: 5 pixels right of and 25 below the button's top-left corner.
QPoint MainMenuPosition(const QWidget& button);
