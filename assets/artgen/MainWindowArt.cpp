/*
 * Composes the main window's backdrop as a single image, one horizontal band after another from
 * the title to the footer. The bands below the title start at y 30, 72, 102, 470 and 498 and each
 * ends where the next begins, so changing one height means shifting its neighbours. The window
 * border comes last, on top of the bands.
 */
#include "assets/artgen/MainWindowArt.h"

#include "assets/artgen/ArtStyle.h"
#include "assets/artgen/IconArt.h"

using namespace Qt::Literals::StringLiterals;

static constexpr int kWidth = 310;
static constexpr int kHeight = 528;

static void DrawTitle(QPainter& painter) {
    DrawTitleBand(painter, kWidth, kHeight);
    // The icon is rendered at 36 pixels and scaled by the painter to half that size.
    painter.drawImage(QRectF(8, 6, 18, 18), AppIcon(36));
    DrawLeftText(painter, QRectF(32, 0, 170, 30), u"Jovra游戏桌面"_s, ArtFont(13, true),
                 ArtColor::TextWhite, QColor(0, 0, 0, 110));
}

static void DrawTabRow(QPainter& painter) {
    FillVertical(painter, QRectF(0, 30, kWidth, 38), ArtColor::BandBottom, QColor(9, 30, 48));
    // The selected tab's blue runs on into this line.
    painter.fillRect(QRectF(0, 68, kWidth, 3), ArtColor::TileBlue);
    painter.fillRect(QRectF(0, 71, kWidth, 1), ArtColor::TileBlue.darker(150));
}

static void DrawCaptionBand(QPainter& painter) {
    // Solid, so the caption label's own background is invisible on it.
    painter.fillRect(QRectF(0, 72, kWidth, 30), ArtColor::Navy);
    // Covers the last two rows of the band just filled, so it has to follow that fill.
    painter.fillRect(QRectF(0, 100, kWidth, 2), ArtColor::TileBlue.darker(160));
}

static void DrawViewArea(QPainter& painter) {
    // Spans x 2 to 309, leaving two columns on the left and one on the right in the navy of the
    // canvas fill.
    painter.fillRect(QRectF(2, 102, 307, 368), ArtColor::TileBlue);
}

static void DrawPagerRow(QPainter& painter) {
    FillVertical(painter, QRectF(0, 470, kWidth, 28), QColor(16, 50, 78), QColor(10, 34, 54));
    painter.fillRect(QRectF(0, 470, kWidth, 1), ArtColor::TileBlue.darker(140));
    // The page buttons share one strip, so their numbers belong to the background.
    const QFont font = ArtFont(12, true);
    for (int nPage = 1; nPage <= 7; ++nPage) {
        // The cells adjoin without gaps: page 1 starts at x 71 and page 7 at 215, ending at 239.
        // They have to line up with the page buttons lying over them.
        const QRectF rcKey(71 + 24 * (nPage - 1), 471, 24, 24);
        DrawCenteredText(painter, rcKey, QString::number(nPage), font, QColor(222, 236, 247),
                         QColor(0, 0, 0, 120));
    }
}

static void DrawFooter(QPainter& painter) {
    FillVertical(painter, QRectF(0, 498, kWidth, 30), QColor(10, 33, 52), ArtColor::NavyDeep);
    painter.fillRect(QRectF(0, 498, kWidth, 1), QColor(30, 72, 104));
    DrawLeftText(painter, QRectF(12, 504, 200, 20), u"欢迎使用Jovra游戏桌面"_s, ArtFont(12),
                 ArtColor::TextDim);
}

QImage MainWindowBackground() {
    QImage image = NewCanvas(kWidth, kHeight);
    // Gives a base colour to the pixels that no band covers, such as those beside the view area.
    image.fill(ArtColor::Navy);
    QPainter painter;
    BeginArt(painter, image);
    DrawTitle(painter);
    DrawTabRow(painter);
    DrawCaptionBand(painter);
    DrawViewArea(painter);
    DrawPagerRow(painter);
    DrawFooter(painter);
    DrawWindowBorder(painter, kWidth, kHeight);
    painter.end();
    return image;
}
