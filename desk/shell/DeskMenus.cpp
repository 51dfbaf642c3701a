/*
 * Builds both menus through one helper that stores the command id in each action, which lets the
 * show/hide item be found again whatever its current text. Filling appends to the menu, so filling
 * one twice would double its items.
 */
#include "desk/shell/DeskMenus.h"

#include "desk/shell/MainControls.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

const QString SHOW_WINDOW = QStringLiteral("显示窗口");
const QString HIDE_WINDOW = QStringLiteral("隐藏窗口");

void AddItem(QMenu& menu, int nCommand, const QString& strText) {
    menu.addAction(strText)->setData(nCommand);
}

} // namespace

void FillTrayMenu(QMenu& menu) {
    menu.setTitle(QStringLiteral("弹出菜单"));
    // Starts with the text for a hidden window; SetTrayMenuWindowVisible must run after filling to
    // match the real state.
    AddItem(menu, CMD_SHOW_HIDE, SHOW_WINDOW);
    menu.addSeparator();
    AddItem(menu, CMD_ABOUT, QStringLiteral("关于"));
    menu.addSeparator();
    AddItem(menu, CMD_EXIT, QStringLiteral("退出"));
}

void SetTrayMenuWindowVisible(QMenu& menu, bool bWindowVisible) {
    for (QAction* pAction : menu.actions()) {
        if (pAction->data().toInt() == CMD_SHOW_HIDE)
            pAction->setText(bWindowVisible ? HIDE_WINDOW : SHOW_WINDOW);
    }
}

void FillMainMenu(QMenu& menu) {
    AddItem(menu, CMD_PRODUCT_SITE, QStringLiteral("官方网站"));
    AddItem(menu, CMD_SETTINGS, QStringLiteral("个人设置"));
    AddItem(menu, CMD_CHECK_UPDATE, QStringLiteral("检查更新"));
    AddItem(menu, CMD_ABOUT_JOVRA, QStringLiteral("关于Jovra"));
    AddItem(menu, CMD_EXIT, QStringLiteral("退    出"));
}

QPoint MainMenuPosition(const QWidget& button) {
    // For a button whose corner is at (100, 40) on the screen, the menu opens at (105, 65).
    return button.mapToGlobal(QPoint(5, 25));
}
