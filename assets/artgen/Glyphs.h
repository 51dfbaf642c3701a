#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

// Pictograms shared by buttons, icons and backgrounds; each fills the rectangle it is given.
void DrawMinimiseGlyph(QPainter& painter, const QRectF& rc, const QColor& color);
void DrawCloseGlyph(QPainter& painter, const QRectF& rc, const QColor& color, qreal rWidth);
void DrawMenuGlyph(QPainter& painter, const QRectF& rc, const QColor& color);
void DrawHelpGlyph(QPainter& painter, const QRectF& rc, const QColor& color);

// A solid triangle pointing left (nDirection -1) or right (+1), with an optional bar at its tip.
void DrawPagerArrow(QPainter& painter, const QRectF& rc, int nDirection, bool bBar,
                    const QColor& color);

void DrawGamepad(QPainter& painter, const QRectF& rc, const QColor& color);
void DrawGlobe(QPainter& painter, const QRectF& rc, const QColor& color, qreal rWidth);
void DrawProgramWindow(QPainter& painter, const QRectF& rc, const QColor& color);
void DrawDownloadArrow(QPainter& painter, const QRectF& rc, const QColor& color);
void DrawRefreshArrows(QPainter& painter, const QRectF& rc, const QColor& color, qreal rWidth);
void DrawChatBubble(QPainter& painter, const QRectF& rc, const QColor& color);
