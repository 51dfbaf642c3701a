/*
 * Paints the square icons, the caption marker and the tile frame strip into images in memory. A
 * square icon starts with DrawIconTile, and a white pictogram from Glyphs.h goes on top, so the
 * tile has to be painted first. The sized icons express their geometry as fractions of the
 * requested size, while the default icons, the marker and the frames use fixed pixel coordinates.
 * TileFrame supplies only the drawing of one frame and leaves the canvas and painter to MakeStrip.
 */
#include "assets/artgen/IconArt.h"

#include "assets/artgen/ArtStyle.h"
#include "assets/artgen/Glyphs.h"
#include "assets/artgen/StripBuilder.h"

#include <QPainterPath>
#include <QRadialGradient>

// A rounded square with a glossy gradient, a darker rim and a soft highlight on its upper half.
static void DrawIconTile(QPainter& painter, const QRectF& rc, const QColor& light,
                         const QColor& dark) {
    // The radius follows the width, so the corners keep their shape at any size: a tile 30 wide
    // gets 6.6.
    const qreal rRadius = rc.width() * 0.22;
    FillVertical(painter, rc, light, dark, rRadius);
    painter.save();
    QPainterPath tile;
    tile.addRoundedRect(rc, rRadius, rRadius);
    // fillRect paints a plain rectangle, so without this clip the gloss would spill into the
    // cut-off corners. The restore below lifts the clip again before the rim is stroked.
    painter.setClipPath(tile);
    QRadialGradient gloss(rc.center().x(), rc.top(), rc.width() * 0.75);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(rc, gloss);
    painter.restore();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The test is on the tile, not the whole icon: AppIcon(48) has a tile 45.12 wide and still
    // gets the thin pen, and the thicker one starts at size 52.
    const qreal rPen = rc.width() >= 48 ? 1.5 : 1;
    painter.setPen(QPen(dark.darker(140), rPen));
    // A stroke straddles its path, so moving the path in by half the pen width keeps the whole rim
    // inside rc.
    const qreal rInset = rPen / 2;
    painter.drawRoundedRect(rc.adjusted(rInset, rInset, -rInset, -rInset), rRadius, rRadius);
    painter.restore();
}

QImage AppIcon(int nSize) {
    QImage image = NewCanvas(nSize, nSize);
    QPainter painter;
    BeginArt(painter, image);
    const qreal s = nSize;
    DrawIconTile(painter, QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), QColor(84, 178, 240),
                 QColor(16, 84, 146));
    // The box spans 0.24 to 0.80 of the height, which centres the gamepad at 0.52, a little below
    // the middle.
    DrawGamepad(painter, QRectF(s * 0.15, s * 0.24, s * 0.7, s * 0.56), QColor(255, 255, 255));
    // Ending the painter here means it is no longer active on the image when the image is
    // returned.
    painter.end();
    return image;
}

QImage UpdaterIcon(int nSize) {
    QImage image = NewCanvas(nSize, nSize);
    QPainter painter;
    BeginArt(painter, image);
    const qreal s = nSize;
    DrawIconTile(painter, QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), QColor(84, 178, 240),
                 QColor(16, 84, 146));
    DrawRefreshArrows(painter, QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), QColor(255, 255, 255),
                      s * 0.09);
    painter.end();
    return image;
}

// drawGlyph is a plain function pointer, so a lambda passed here must not capture anything. It
// receives the whole 30 × 30 tile and chooses its own margins.
static QImage DefaultIcon(const QColor& light, const QColor& dark,
                          void (*drawGlyph)(QPainter&, const QRectF&)) {
    QImage image = NewCanvas(32, 32);
    QPainter painter;
    BeginArt(painter, image);
    DrawIconTile(painter, QRectF(1, 1, 30, 30), light, dark);
    drawGlyph(painter, QRectF(1, 1, 30, 30));
    painter.end();
    return image;
}

QImage DefaultLinkIcon() {
    return DefaultIcon(QColor(54, 204, 184), QColor(14, 128, 120),
                       [](QPainter& painter, const QRectF& rc) {
                           // Leaves a 16 × 16 globe in the middle of the 30 × 30 tile.
                           DrawGlobe(painter, rc.adjusted(7, 7, -7, -7), Qt::white, 1.5);
                       });
}

QImage DefaultProgramIcon() {
    return DefaultIcon(QColor(255, 178, 64), QColor(214, 104, 18),
                       [](QPainter& painter, const QRectF& rc) {
                           // The larger vertical margin gives a box wider than it is high, 18 ×
                           // 15.
                           DrawProgramWindow(painter, rc.adjusted(6, 7.5, -6, -7.5), Qt::white);
                       });
}

QImage DefaultDownloadIcon() {
    return DefaultIcon(QColor(112, 206, 92), QColor(36, 140, 52),
                       [](QPainter& painter, const QRectF& rc) {
                           DrawDownloadArrow(painter, rc.adjusted(8, 7, -8, -7), Qt::white);
                       });
}

QImage CaptionMarker() {
    QImage image = NewCanvas(10, 12);
    QPainter painter;
    BeginArt(painter, image);
    QLinearGradient gradient(0, 0, 0, 12);
    gradient.setColorAt(0, QColor(150, 214, 252));
    gradient.setColorAt(1, ArtColor::TileBlue.lighter(115));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    // Points right, with its tip halfway down at y 6 and one pixel left free on each side of the
    // canvas.
    painter.drawPolygon(QPolygonF({{1, 1}, {9, 6}, {1, 11}}));
    painter.end();
    return image;
}

QImage TileFrame() {
    return MakeStrip(QSize(44, 44), [](QPainter& painter, const QRectF& rc, EButtonState s) {
        // These are the colours of the normal state; the branches below replace both for the other
        // three.
        QColor fill(255, 255, 255, 26), rim(255, 255, 255, 64);
        if (s == EButtonState::Hover) {
            fill = QColor(255, 255, 255, 72);
            rim = QColor(255, 255, 255, 215);
        } else if (s == EButtonState::Pressed) {
            fill = QColor(6, 40, 70, 80);
            rim = QColor(190, 228, 252, 200);
        } else if (s == EButtonState::Disabled) {
            fill = QColor(0, 0, 0, 60);
            rim = QColor(255, 255, 255, 30);
        }
        // With the half-pixel inset the one-pixel pen runs along pixel centres, so the rim fills
        // the outermost pixels instead of straddling the frame's edge, where the clip would cut
        // half of it off.
        const QRectF rcFrame = rc.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(fill);
        painter.setPen(QPen(rim, 1));
        painter.drawRoundedRect(rcFrame, 7, 7);
        if (s == EButtonState::Hover) {
            // An inner glow line makes the lit frame read as raised.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
            // The radius drops from 7 to 6 along with the one-pixel inset, which keeps both corner
            // arcs concentric.
            painter.drawRoundedRect(rcFrame.adjusted(1, 1, -1, -1), 6, 6);
        }
    });
}
