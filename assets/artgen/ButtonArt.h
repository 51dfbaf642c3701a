#pragma once

#include "assets/artgen/StripBuilder.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

enum class ETitleGlyph { Minimise, Close, Menu, Help };
enum class EPagerGlyph { Page, First, Previous, Next, Last };

// 18 × 18 frames for the title bands of the skinned windows.
QImage TitleButtonStrip(ETitleGlyph glyph);

// 102 × 36 frames; the selected frame joins the blue line under the tab row.
QImage TabStrip(const QString& strName);

// Rounded buttons carrying their own caption, in a base colour.
QImage TextButtonStrip(QSize frame, const QString& strText, const QColor& base, int nPixelSize);

// Forum button: a speech bubble before the caption.
QImage ForumButtonStrip(QSize frame, const QString& strText);

// 24 × 24 frames of the pager; the page frames are see-through, the numbers are on the background.
QImage PagerStrip(EPagerGlyph glyph);

// 22 × 22 frames of the round delete button inside a tile.
QImage TileDeleteStrip();
