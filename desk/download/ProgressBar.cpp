/*
 * Paints the download bar into a new image, the track first and then both halves of the fill over
 * it, cut to one width.
 */
#include "desk/download/ProgressBar.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

QLinearGradient VerticalGradient(int nTop, QRgb rgbTop, int nBottom, QRgb rgbBottom) {
    QLinearGradient gradient(0, nTop, 0, nBottom);
    gradient.setColorAt(0, QColor::fromRgba(rgbTop));
    gradient.setColorAt(1, QColor::fromRgba(rgbBottom));
    return gradient;
}

} // namespace

QImage ProgressBarImage(qint64 nPerMille) {
    const int nWidth = PROGRESS_BAR_SIZE.width();
    const int nHeight = PROGRESS_BAR_SIZE.height();
    // Multiplied before it is divided, or the fraction would be lost: 500 gives 308 * 500 / 1000 =
    // 154 pixels.
    const int nFill = int(nWidth * std::clamp<qint64>(nPerMille, 0, 1000) / 1000);
    // 23 / 2 is 11, so the lower half starts at row 11.
    const int nHalf = nHeight / 2;

    QImage image(PROGRESS_BAR_SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(image.rect(), VerticalGradient(0, 0xFFDCDCDC, nHeight, 0xFF646464));
    painter.fillRect(0, 0, nFill, nHalf, VerticalGradient(0, 0xFF79B7E0, 11, 0xFF3D91D5));
    // Reaches below the image; the painter clips it.
    painter.fillRect(0, nHalf, nFill, nHeight, VerticalGradient(10, 0xFF3A8AD1, 23, 0xFF1E5A8C));
    return image;
}
