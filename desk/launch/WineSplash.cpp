/*
 * Builds a window of fixed width with a text above a busy bar, and leaves its height and place to
 * ShowCentred().
 */
#include "desk/launch/WineSplash.h"

#include "desk/skin/SkinFont.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString TEXT_PREPARING = QStringLiteral("正在准备运行 Windows 程序的 Wine 环境，"
                                              "第一次需要一点时间，请稍等…");

} // namespace

CWineSplash::CWineSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A QWidget subclass needs this to paint the style sheet's background and border.
    setAttribute(Qt::WA_StyledBackground);
    setFont(SkinFont());
    setStyleSheet(QStringLiteral("CWineSplash { background: white; border: 1px solid #6a8fc0; }"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(16, 14, 16, 14);
    auto* pText = new QLabel(TEXT_PREPARING, this);
    pText->setWordWrap(true);
    pLayout->addWidget(pText);
    auto* pBar = new QProgressBar(this);
    // An empty range makes the bar show activity without an amount.
    pBar->setRange(0, 0);
    pBar->setTextVisible(false);
    pBar->setFixedHeight(10);
    pLayout->addWidget(pBar);
    setFixedWidth(300);
}

void CWineSplash::ShowCentred() {
    // The size must be settled before centring: 300x100 on a 1920x1080 area at the origin goes to
    // 959 - 149 = 810, 539 - 49 = 490.
    adjustSize();
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        move(pScreen->availableGeometry().center() - rect().center());
    show();
}
