/*
 * Draws the busy splash's backdrop and a film strip of its spinner. BusySpinner cuts the patch at
 * kSpinnerOrigin out of the finished backdrop and paints it under each frame, so the frames are
 * opaque and need no blending.
 */
#include "assets/artgen/BusyArt.h"

#include "assets/artgen/ArtStyle.h"

#include <cmath>
#include <numbers>

QImage BusyBackground() {
    QImage image = NewCanvas(230, 98);
    QPainter painter;
    BeginArt(painter, image);
    FillVertical(painter, QRectF(0, 0, 230, 98), QColor(22, 62, 94), ArtColor::Navy);
    painter.fillRect(QRectF(0, 0, 230, 2), ArtColor::TileBlue);
    painter.setPen(QPen(ArtColor::Edge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, 229, 97));
    painter.end();
    return image;
}

QImage BusySpinner(const QImage& background) {
    constexpr int kFrames = 10;
    constexpr int kSize = 50;
    QImage strip = NewCanvas(kSize * kFrames, kSize);
    QPainter painter;
    BeginArt(painter, strip);
    // copy counts device pixels while kSpinnerOrigin is in logical ones, so the two agree only for
    // a background made at scale 1.
    const QImage under = background.copy(QRect(kSpinnerOrigin, QSize(kSize, kSize)));
    for (int nFrame = 0; nFrame < kFrames; ++nFrame) {
        painter.save();
        painter.translate(nFrame * kSize, 0);
        painter.drawImage(0, 0, under);
        painter.setPen(Qt::NoPen);
        // Ten dots on a ring; the brightest one moves on by one place each frame, clockwise,
        // and the others fade behind it.
        for (int nDot = 0; nDot < kFrames; ++nDot) {
            // Adding kFrames keeps the remainder from going negative: in frame 3, dot 3 gives 0,
            // dot 2 gives 1 and dot 4 gives 9.
            const int nBehind = (nFrame - nDot + kFrames) % kFrames;
            const qreal rLevel = 1.0 - nBehind / qreal(kFrames);
            // Minus 90 degrees puts dot 0 at the top, at (25, 9).
            const qreal rAngle = (nDot * 36.0 - 90.0) * std::numbers::pi / 180.0;
            const QPointF c(25 + 16 * std::cos(rAngle), 25 + 16 * std::sin(rAngle));
            QColor dot = ArtColor::TileBlue;
            dot.setRgbF(dot.redF() + (1 - dot.redF()) * rLevel,
                        dot.greenF() + (1 - dot.greenF()) * rLevel,
                        dot.blueF() + (1 - dot.blueF()) * rLevel, 0.35 + 0.65 * rLevel);
            painter.setBrush(dot);
            painter.drawEllipse(c, 2.4 + 1.4 * rLevel, 2.4 + 1.4 * rLevel);
        }
        painter.restore();
    }
    painter.end();
    return strip;
}
