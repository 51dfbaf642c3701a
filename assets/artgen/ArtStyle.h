#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QString>

// The skin's palette: the caption label's dark blue, the tile blue and shades around them.
struct ArtColor {
    static inline const QColor Navy{8, 27, 43};
    static inline const QColor NavyDeep{6, 20, 33};
    static inline const QColor BandTop{34, 80, 117};
    static inline const QColor BandBottom{12, 38, 60};
    static inline const QColor TileBlue{26, 119, 188};
    static inline const QColor SkyBlue{98, 182, 236};
    static inline const QColor Edge{48, 102, 143};
    static inline const QColor TextWhite{255, 255, 255};
    static inline const QColor TextSoft{196, 216, 232};
    static inline const QColor TextDim{116, 146, 170};
    static inline const QColor TextDark{40, 52, 64};
    static inline const QColor Body{243, 247, 251};
    static inline const QColor BodyLine{208, 220, 232};
    static inline const QColor Danger{214, 69, 65};
    static inline const QColor Disabled{112, 124, 134};
};

// While one lives, canvases have this many device pixels per logical pixel: the high-DPI set is
// the same drawing in the same logical coordinates, only finer.
class ArtScale {
public:
    explicit ArtScale(int nScale);
    ~ArtScale();
    ArtScale(const ArtScale&) = delete;
    ArtScale& operator=(const ArtScale&) = delete;

private:
    int m_nPrevious;
};

// A transparent canvas of this logical size at the current scale, painted in premultiplied ARGB.
QImage NewCanvas(int nWidth, int nHeight);

// Antialiased painter for shapes; text uses the font's own hinting.
void BeginArt(QPainter& painter, QImage& image);

// The CJK face every text of the skin is drawn with.
QFont ArtFont(int nPixelSize, bool bBold = false);

// Text centred in the rectangle on one line, with a faint shadow when one is given.
void DrawCenteredText(QPainter& painter, const QRectF& rc, const QString& strText,
                      const QFont& font, const QColor& color,
                      const QColor& shadow = Qt::transparent);

// Text left-aligned and vertically centred in the rectangle.
void DrawLeftText(QPainter& painter, const QRectF& rc, const QString& strText, const QFont& font,
                  const QColor& color, const QColor& shadow = Qt::transparent);

void FillVertical(QPainter& painter, const QRectF& rc, const QColor& top, const QColor& bottom,
                  qreal rRadius = 0);

// The outline the skinned windows cut themselves to: 3 px at the top corners, 4 px at the bottom.
QPolygonF CutCornerOutline(const QRectF& rc);

// A window's title band with the cut-corner border over the whole picture.
void DrawTitleBand(QPainter& painter, int nWidth, int nHeight);
void DrawWindowBorder(QPainter& painter, int nWidth, int nHeight);

// Dialog units of the templates' 8-point font, converted to pixels the way the dialogs are sized.
inline qreal DialogX(int nUnits) {
    return nUnits * 1.5;
}
inline qreal DialogY(int nUnits) {
    return nUnits * 1.625;
}
