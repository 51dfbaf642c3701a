#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

// Acts once on a tile's context menu when it opens, from inside its modal run: picks the entry of
// a command, after fnMeanwhile when given, as whatever arrives while the menu is open would. A menu
// without the command is closed.
class CTileMenuDriver {
public:
    explicit CTileMenuDriver(int nCommand, std::function<void()> fnMeanwhile = {})
        : m_fnMeanwhile(std::move(fnMeanwhile)) {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this, nCommand] { Poll(nCommand); });
        m_poll.start(10);
    }

    bool Acted() const { return m_bActed; }

private:
    void Poll(int nCommand) {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            auto* pMenu = qobject_cast<QMenu*>(pWidget);
            if (!pMenu || !pMenu->isVisible())
                continue;
            m_bActed = true;
            // What arrives meanwhile comes a tick before the choice.
            if (m_fnMeanwhile) {
                std::exchange(m_fnMeanwhile, {})();
                return;
            }
            m_poll.stop();
            for (QAction* pAction : pMenu->actions()) {
                if (pAction->data().toInt() == nCommand) {
                    QTest::mouseClick(pMenu, Qt::LeftButton, {},
                                      pMenu->actionGeometry(pAction).center());
                    return;
                }
            }
            pMenu->close();
            return;
        }
    }

    std::function<void()> m_fnMeanwhile;
    QTimer m_poll;
    bool m_bActed = false;
};
