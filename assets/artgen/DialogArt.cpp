/*
 * Composes the backgrounds of dialogs and web popups, plus the filled progress bar. The window
 * backgrounds start from DialogCanvas, which fills the image with an opaque body colour; the title
 * band, the content and finally the border are painted over it. The border comes last so that
 * bands and footers cannot cover it. Positions follow the controls and text that the dialogs place
 * on top, so moving something there means moving its counterpart here.
 */
#include "assets/artgen/DialogArt.h"

#include "assets/artgen/ArtStyle.h"
#include "assets/artgen/Glyphs.h"
#include "assets/artgen/IconArt.h"

#include <QFontMetricsF>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// Light body under a title band, bordered like every skinned window.
static QImage DialogCanvas(QSize size, const QColor& body) {
    QImage image = NewCanvas(size.width(), size.height());
    // The fill also covers the corners outside the cut outline, so the picture itself has no
    // transparent corners.
    image.fill(body);
    return image;
}

static void DrawGroupHeading(QPainter& painter, qreal rTop, const QString& strText, int nWidth) {
    const QRectF rcText(24, rTop, 90, 18);
    painter.fillRect(QRectF(16, rTop + 4, 3, 10), ArtColor::TileBlue);
    DrawLeftText(painter, rcText, strText, ArtFont(12, true), ArtColor::TileBlue.darker(115));
    // Measured with the same bold font the heading is drawn in, so the rule always starts 8 px
    // after the text. Text 48 px wide ends at x 72; with a width of 340 the rule then runs from 80
    // to 324.
    const qreal rTextEnd =
        rcText.left() + QFontMetricsF(ArtFont(12, true)).horizontalAdvance(strText);
    painter.fillRect(QRectF(rTextEnd + 8, rTop + 9, nWidth - 16 - rTextEnd - 8, 1),
                     ArtColor::BodyLine);
}

QImage SettingsBackground() {
    const QSize size(340, 330);
    QImage image = DialogCanvas(size, ArtColor::Body);
    QPainter painter;
    BeginArt(painter, image);
    DrawTitleBand(painter, size.width(), size.height());
    painter.drawImage(QRectF(8, 6, 18, 18), AppIcon(36));
    DrawLeftText(painter, QRectF(32, 0, 200, 30), u"系统设置"_s, ArtFont(13, true),
                 ArtColor::TextWhite, QColor(0, 0, 0, 110));
    // Headings sit between the template's option rows (y 53/72, 108 and 145 in dialog units).
    DrawGroupHeading(painter, DialogY(53) - 30, u"启动设置"_s, size.width());
    DrawGroupHeading(painter, DialogY(108) - 30, u"关闭主面板时"_s, size.width());
    DrawGroupHeading(painter, DialogY(145) - 30, u"软件更新"_s, size.width());
    // The button bar under the last group.
    const qreal rBar = DialogY(176) - 12;
    painter.fillRect(QRectF(1, rBar, size.width() - 2, size.height() - rBar - 1),
                     QColor(230, 238, 246));
    painter.fillRect(QRectF(1, rBar, size.width() - 2, 1), ArtColor::BodyLine);
    DrawWindowBorder(painter, size.width(), size.height());
    painter.end();
    return image;
}

QImage AboutBackground() {
    const QSize size(360, 200);
    QImage image = DialogCanvas(size, ArtColor::Body);
    QPainter painter;
    BeginArt(painter, image);
    DrawTitleBand(painter, size.width(), size.height());
    // The upgrade report writes its title from x 38, right of this icon.
    painter.drawImage(QRectF(12, 6, 18, 18), AppIcon(36));
    // Product header above the text rows, which start at y 110.
    const QString strName = u"Jovra游戏桌面"_s;
    const QFont nameFont = ArtFont(20, true);
    // Icon, gap and name are centred as one group. A name 140 px wide makes a group of 200, which
    // starts at x 80 in the 360 px dialog; the name follows at 140. Rounding keeps the icon on
    // whole logical pixels.
    const qreal rGroup = 48 + 12 + QFontMetricsF(nameFont).horizontalAdvance(strName);
    const qreal rLeft = std::round((size.width() - rGroup) / 2);
    painter.drawImage(QRectF(rLeft, 44, 48, 48), AppIcon(96));
    DrawLeftText(painter, QRectF(rLeft + 60, 44, 200, 30), strName, nameFont, ArtColor::Navy);
    DrawLeftText(painter, QRectF(rLeft + 61, 72, 200, 18), u"Game Desktop"_s, ArtFont(11),
                 ArtColor::TextDim);
    painter.fillRect(QRectF(30, 102, size.width() - 60, 1), ArtColor::BodyLine);
    DrawWindowBorder(painter, size.width(), size.height());
    painter.end();
    return image;
}

QImage DownloadBackground() {
    const QSize size(360, 200);
    // The figure lines paint white boxes; the body matches them.
    QImage image = DialogCanvas(size, Qt::white);
    QPainter painter;
    BeginArt(painter, image);
    DrawTitleBand(painter, size.width(), size.height());
    DrawDownloadArrow(painter, QRectF(9, 8, 12, 14), ArtColor::TextSoft);
    // A groove one pixel outside the bar the dialog paints at (25, 70)-(333, 93).
    painter.setPen(QPen(QColor(168, 184, 200), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(23.5, 68.5, 310, 25), 2, 2);
    painter.fillRect(QRectF(1, 176, size.width() - 2, 23), QColor(238, 244, 250));
    painter.fillRect(QRectF(1, 176, size.width() - 2, 1), ArtColor::BodyLine);
    DrawWindowBorder(painter, size.width(), size.height());
    painter.end();
    return image;
}

QImage DownloadBarPicture() {
    QImage image = NewCanvas(294, 23);
    QPainter painter;
    BeginArt(painter, image);
    // Two gradients meet at y 11, and the jump to a darker blue there gives the bar a glossy look.
    // Their heights, 11 and 12, must add up to the full 23.
    FillVertical(painter, QRectF(0, 0, 294, 11), QColor(121, 183, 224), QColor(61, 145, 213));
    FillVertical(painter, QRectF(0, 11, 294, 12), QColor(58, 138, 209), QColor(30, 90, 140));
    painter.fillRect(QRectF(0, 0, 294, 1), QColor(255, 255, 255, 90));
    painter.end();
    return image;
}

QImage WebPopupBackground(QSize window, QRect rcBrowser) {
    QImage image = DialogCanvas(window, ArtColor::Navy);
    QPainter painter;
    BeginArt(painter, image);
    DrawTitleBand(painter, window.width(), window.height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. For a browser at y 30
    // with height 400 it is 429, so in a 438 px window the strip starts at 430 and is 8 px high.
    FillVertical(
        painter,
        QRectF(0, rcBrowser.bottom() + 1, window.width(), window.height() - rcBrowser.bottom() - 1),
        ArtColor::BandBottom, ArtColor::NavyDeep);
    painter.fillRect(rcBrowser, Qt::white);
    painter.setPen(QPen(ArtColor::Edge, 1));
    painter.setBrush(Qt::NoBrush);
    // Growing by half a pixel puts the 1 px line on the pixels just outside the browser's
    // rectangle, so the browser does not hide it.
    painter.drawRect(QRectF(rcBrowser).adjusted(-0.5, -0.5, 0.5, 0.5));
    DrawWindowBorder(painter, window.width(), window.height());
    painter.end();
    return image;
}
