/*
 * Paints a four-state button strip by calling one drawing callback per state on a shared canvas.
 */
#include "assets/artgen/StripBuilder.h"

#include "assets/artgen/ArtStyle.h"

QImage MakeStrip(QSize frame, const FrameDrawer& drawFrame) {
    QImage strip = NewCanvas(frame.width() * 4, frame.height());
    QPainter painter;
    BeginArt(painter, strip);
    const EButtonState states[] = {EButtonState::Normal, EButtonState::Hover, EButtonState::Pressed,
                                   EButtonState::Disabled};
    for (int n = 0; n < 4; ++n) {
        painter.save();
        painter.translate(n * frame.width(), 0);
        // Set after the translation, so the clip moves with the frame: with 44-pixel frames, the
        // third covers x 88 to 131.
        painter.setClipRect(QRect(QPoint(0, 0), frame));
        drawFrame(painter, QRectF(QPointF(0, 0), frame), states[n]);
        painter.restore();
    }
    painter.end();
    return strip;
}
