/*
 * Supplies the canvases, text, gradients and window outlines that the pictures are composed from.
 * A caller takes an image from NewCanvas, attaches a painter with BeginArt, draws in logical
 * coordinates and ends the painter before handing the image on. The scale in force when NewCanvas
 * runs is the only state shared between calls, and ArtScale sets and restores it. Helpers that
 * change the pen, brush or font save and restore the painter around their work.
 */
#include "assets/artgen/ArtStyle.h"

#include <QLinearGradient>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

// Read by NewCanvas only, so a change of scale does not affect canvases that already exist.
static int s_nCanvasScale = 1;

// The old scale is stored before the body overwrites it, so nested scopes unwind correctly as long
// as they end in reverse order.
ArtScale::ArtScale(int nScale) : m_nPrevious(s_nCanvasScale) {
    s_nCanvasScale = nScale;
}

ArtScale::~ArtScale() {
    s_nCanvasScale = m_nPrevious;
}

QImage NewCanvas(int nWidth, int nHeight) {
    QImage image(nWidth * s_nCanvasScale, nHeight * s_nCanvasScale,
                 QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, painters keep using logical units: 230 × 98 at scale 2 has 460 × 196
    // pixels but is still drawn as 230 × 98.
    image.setDevicePixelRatio(s_nCanvasScale);
    // A new QImage holds uninitialised memory, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    return image;
}

// The painter stays active on return; the image must outlive it, and the caller ends it.
void BeginArt(QPainter& painter, QImage& image) {
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QFont ArtFont(int nPixelSize, bool bBold) {
    QFont font(u"WenQuanYi Micro Hei"_s);
    font.setPixelSize(nPixelSize);
    font.setBold(bBold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

static void DrawAlignedText(QPainter& painter, const QRectF& rc, int nAlign, const QString& strText,
                            const QFont& font, const QColor& color, const QColor& shadow) {
    painter.save();
    painter.setFont(font);
    // The shadow is the same text one logical pixel lower, drawn first so the real text covers it.
    // Alpha 0, the default, skips this pass.
    if (shadow.alpha() > 0) {
        painter.setPen(shadow);
        painter.drawText(rc.translated(0, 1), nAlign | Qt::TextSingleLine, strText);
    }
    painter.setPen(color);
    painter.drawText(rc, nAlign | Qt::TextSingleLine, strText);
    painter.restore();
}

void DrawCenteredText(QPainter& painter, const QRectF& rc, const QString& strText,
                      const QFont& font, const QColor& color, const QColor& shadow) {
    DrawAlignedText(painter, rc, Qt::AlignCenter, strText, font, color, shadow);
}

void DrawLeftText(QPainter& painter, const QRectF& rc, const QString& strText, const QFont& font,
                  const QColor& color, const QColor& shadow) {
    DrawAlignedText(painter, rc, Qt::AlignLeft | Qt::AlignVCenter, strText, font, color, shadow);
}

void FillVertical(QPainter& painter, const QRectF& rc, const QColor& top, const QColor& bottom,
                  qreal rRadius) {
    QLinearGradient gradient(rc.topLeft(), rc.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    if (rRadius > 0)
        painter.drawRoundedRect(rc, rRadius, rRadius);
    else
        painter.drawRect(rc);
    painter.restore();
}

// The first point is repeated at the end because drawPolyline does not close a shape by itself.
QPolygonF CutCornerOutline(const QRectF& rc) {
    const qreal l = rc.left(), t = rc.top(), r = rc.right(), b = rc.bottom();
    return QPolygonF({{l, t + 3},
                      {l + 3, t},
                      {r - 3, t},
                      {r, t + 3},
                      {r, b - 4},
                      {r - 4, b},
                      {l + 3, b},
                      {l, b - 4},
                      {l, t + 3}});
}

void DrawTitleBand(QPainter& painter, int nWidth, int /*nHeight*/) {
    FillVertical(painter, QRectF(0, 0, nWidth, 30), ArtColor::BandTop, ArtColor::BandBottom);
    painter.fillRect(QRectF(0, 0, nWidth, 1), QColor(255, 255, 255, 40));
    painter.fillRect(QRectF(0, 29, nWidth, 1), ArtColor::NavyDeep);
}

void DrawWindowBorder(QPainter& painter, int nWidth, int nHeight) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ArtColor::Edge, 1));
    // A 1 px pen centred on half coordinates fills whole pixels: at width 340 the sides run at 0.5
    // and 339.5, covering columns 0 and 339.
    painter.drawPolyline(CutCornerOutline(QRectF(0.5, 0.5, nWidth - 1, nHeight - 1)));
    painter.restore();
}
