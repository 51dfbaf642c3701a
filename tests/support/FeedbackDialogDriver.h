#pragma once

#include "desk/web/DlgComplain.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// Acts once on the feedback dialog when it opens, from inside its modal run. A dialog still open
// after a while is closed, so that a fault ends the test instead of hanging it.
class CFeedbackDialogDriver {
public:
    explicit CFeedbackDialogDriver(std::function<void(CDlgComplain&)> fnAct)
        : m_fnAct(std::move(fnAct)) {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { Poll(); });
        m_poll.start(10);
    }

    bool Acted() const { return m_bActed; }

    // Ticks the named boxes and, when asked, submits.
    static std::function<void(CDlgComplain&)> Tick(const QStringList& boxes, bool bSubmit) {
        return [boxes, bSubmit](CDlgComplain& dlg) {
            for (const QString& strBox : boxes) {
                auto* pBox = dlg.findChild<QCheckBox*>(strBox);
                QTest::mouseClick(pBox, Qt::LeftButton, {}, QPoint(4, pBox->height() / 2));
            }
            if (bSubmit)
                QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("submit")),
                                  Qt::LeftButton);
        };
    }

private:
    void Poll() {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            auto* pDlg = qobject_cast<CDlgComplain*>(pWidget);
            if (!pDlg || !pDlg->isVisible())
                continue;
            if (!m_bActed) {
                m_bActed = true;
                m_fnAct(*pDlg);
            } else if (++m_nOpenPolls > 1000) {
                pDlg->reject();
            }
        }
    }

    std::function<void(CDlgComplain&)> m_fnAct;
    QTimer m_poll;
    bool m_bActed = false;
    int m_nOpenPolls = 0;
};
