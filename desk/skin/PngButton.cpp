#include "desk/skin/PngButton.h"

#include "desk/skin/ButtonFrame.h"
#include "desk/skin/FocusCue.h"
#include "desk/skin/PngResource.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

// Short enough that the hover frame shows as soon as the pointer stops on the button.
constexpr int kHoverDelayMs = 1;

void SetButtonImage(const QImage& image, PngButton& button) {
    button.m_imgStrip = image;
    // Layout and hit areas are in logical pixels, also for a picture drawn at twice the size.
    const QSize size = image.deviceIndependentSize().toSize();
    button.m_nImageWidth = size.width();
    button.m_nImageHeight = size.height();
    button.m_nFrameWidth = button.m_nImageWidth / 4;
    button.m_rcPlace =
        QRect(button.geometry().topLeft(), QSize(button.m_nFrameWidth, button.m_nImageHeight));
    button.setGeometry(button.m_rcPlace);
    button.update();
}

PngButton::PngButton(QWidget* pParent) : QAbstractButton(pParent) {
    // Hover starts on the first pointer move, which needs moves without a pressed button.
    setMouseTracking(true);
}

void PngButton::paintEvent(QPaintEvent*) {
    const int nFrame = ChooseButtonFrame(isDown(), m_bHover, m_bToggle, m_bSelected);
    const QRect rcSource(nFrame * m_nFrameWidth, 0, m_nFrameWidth, m_nImageHeight);
    QPainter painter(this);
    const QRect rcFrame(0, 0, m_nFrameWidth, m_nImageHeight);
    painter.drawImage(rcFrame, m_imgStrip, PixelRect(m_imgStrip, rcSource));
    if (hasFocus() && m_focusCue.IsShown())
        DrawFocusCue(painter, *this, rcFrame);
}

bool PngButton::event(QEvent* pEvent) {
    if (m_focusCue.Follow(*pEvent))
        update();
    return QAbstractButton::event(pEvent);
}

void PngButton::mouseMoveEvent(QMouseEvent* pEvent) {
    if (!m_bTracking) {
        m_timerHover.start(kHoverDelayMs, this);
        m_bTracking = true;
    }
    QAbstractButton::mouseMoveEvent(pEvent);
}

void PngButton::leaveEvent(QEvent* pEvent) {
    m_timerHover.stop();
    m_bTracking = false;
    m_bHover = false;
    update();
    QAbstractButton::leaveEvent(pEvent);
}

void PngButton::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() != m_timerHover.timerId()) {
        QAbstractButton::timerEvent(pEvent);
        return;
    }
    m_timerHover.stop();
    m_bHover = true;
    update();
}
