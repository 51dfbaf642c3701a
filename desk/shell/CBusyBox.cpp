/*
 * Draws a splash of fixed size whose timer steps through the frames of one spinner image. Showing
 * it resets the frame and starts the timer; each tick advances m_nFrame and requests a repaint of
 * the spinner's square, and painting cuts the matching square out of the image strip.
 */
#include "desk/shell/CBusyBox.h"
#include "desk/skin/SkinFont.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize BOX_SIZE(230, 98);
// QRect includes both corner points, so this is 140 wide and 34 high.
constexpr QRect TEXT_RECT(QPoint(70, 36), QPoint(209, 69));
constexpr int FRAME_INTERVAL_MS = 100;
const QColor TEXT_COLOR(250, 250, 250);

} // namespace

CBusyBox::CBusyBox(const QString& strAppDir)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_imgSpinner(strAppDir + u"waiticon.jpg"_s), m_imgBackground(strAppDir + u"waitbg.jpg"_s) {
    // Qt no longer clears the background, so paintEvent must cover the whole widget; its black
    // fill does so even without a background image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(BOX_SIZE);
}

void CBusyBox::ShowCentred() {
    m_nFrame = 0;
    m_timer.start(FRAME_INTERVAL_MS, this);
    QRect rcBox(QPoint(0, 0), BOX_SIZE);
    if (const QScreen* pScreen = QGuiApplication::primaryScreen())
        rcBox.moveCenter(pScreen->availableGeometry().center());
    setGeometry(rcBox);
    show();
}

void CBusyBox::NextFrame() {
    m_nFrame = (m_nFrame + 1) % FRAME_COUNT;
    update(QRect(SPINNER_POS, QSize(FRAME_SIZE, FRAME_SIZE)));
}

void CBusyBox::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() == m_timer.timerId())
        NextFrame();
    QWidget::timerEvent(pEvent);
}

void CBusyBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(QPoint(0, 0), m_imgBackground);

    painter.setFont(SkinFont());
    painter.setPen(TEXT_COLOR);
    painter.drawText(TEXT_RECT, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     u"正在更新数据，请稍等"_s);

    // Frame 3 is cut from x = 150 and the last one, frame 9, from x = 450.
    painter.drawImage(QRect(SPINNER_POS, QSize(FRAME_SIZE, FRAME_SIZE)), m_imgSpinner,
                      QRect(m_nFrame * FRAME_SIZE, 0, FRAME_SIZE, FRAME_SIZE));
}
