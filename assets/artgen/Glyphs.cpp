/*
 * Draws small symbols as vector shapes inside a rectangle and in a colour chosen by the caller.
 * The functions keep no state and do not depend on each other's order. Those that change the pen
 * or brush save and restore the painter, while the minimise and menu bars use fillRect, which
 * needs neither. Several shapes take their radius from the width alone, so they expect a square
 * rectangle, and round line ends or arrow heads can reach slightly past its edge.
 */
#include "assets/artgen/Glyphs.h"

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

static QPen RoundPen(const QColor& color, qreal rWidth) {
    return QPen(color, rWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DrawMinimiseGlyph(QPainter& painter, const QRectF& rc, const QColor& color) {
    // The bar is always 2 high and sits on the bottom edge; extra height in the rectangle only
    // moves it down.
    painter.fillRect(QRectF(rc.left(), rc.bottom() - 2, rc.width(), 2), color);
}

void DrawCloseGlyph(QPainter& painter, const QRectF& rc, const QColor& color, qreal rWidth) {
    painter.save();
    painter.setPen(RoundPen(color, rWidth));
    painter.drawLine(rc.topLeft(), rc.bottomRight());
    painter.drawLine(rc.topRight(), rc.bottomLeft());
    painter.restore();
}

void DrawMenuGlyph(QPainter& painter, const QRectF& rc, const QColor& color) {
    // Spaces three 2 px bars so that the last one ends on the bottom edge: height 8 gives a step
    // of 3 and bars at 0, 3 and 6.
    const qreal rStep = (rc.height() - 2) / 2;
    for (int n = 0; n < 3; ++n)
        painter.fillRect(QRectF(rc.left(), rc.top() + n * rStep, rc.width(), 2), color);
}

void DrawHelpGlyph(QPainter& painter, const QRectF& rc, const QColor& color) {
    painter.save();
    painter.setPen(RoundPen(color, 1.6));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = rc.center();
    const qreal r = rc.width() / 2;
    // The hook of the question mark, then its dot.
    QPainterPath hook;
    // Offsets are fractions of the half width. In a 10 px box the hook ends 1.75 below the centre,
    // and the dot sits 4.25 below it with a fixed radius of 1.2, so a small gap remains between
    // them.
    hook.moveTo(c.x() - r * 0.5, c.y() - r * 0.45);
    hook.cubicTo(c.x() - r * 0.5, c.y() - r * 1.05, c.x() + r * 0.55, c.y() - r * 1.05,
                 c.x() + r * 0.5, c.y() - r * 0.4);
    hook.cubicTo(c.x() + r * 0.45, c.y() - r * 0.05, c.x(), c.y() - r * 0.05, c.x(),
                 c.y() + r * 0.35);
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(c.x(), c.y() + r * 0.85), 1.2, 1.2);
    painter.restore();
}

void DrawPagerArrow(QPainter& painter, const QRectF& rc, int nDirection, bool bBar,
                    const QColor& color) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal rBar = bBar ? 2 : 0;
    const qreal rGap = bBar ? 1 : 0;
    // With a bar, 3 px of the width are set aside: a 9 px box holds a 6 px triangle, a 1 px gap
    // and a 2 px bar.
    QRectF rcTriangle = rc.adjusted(0, 0, -(rBar + rGap), 0);
    if (nDirection > 0) {
        painter.drawPolygon(QPolygonF({rcTriangle.topLeft(),
                                       {rcTriangle.right(), rcTriangle.center().y()},
                                       rcTriangle.bottomLeft()}));
        if (bBar)
            painter.drawRect(QRectF(rc.right() - rBar, rc.top(), rBar, rc.height()));
    } else {
        // The space was taken off the right side, so a left-pointing arrow moves over to leave
        // room for its bar on the left. A direction of 0 also ends up here.
        rcTriangle.translate(rBar + rGap, 0);
        painter.drawPolygon(QPolygonF({rcTriangle.topRight(),
                                       {rcTriangle.left(), rcTriangle.center().y()},
                                       rcTriangle.bottomRight()}));
        if (bBar)
            painter.drawRect(QRectF(rc.left(), rc.top(), rBar, rc.height()));
    }
    painter.restore();
}

void DrawGamepad(QPainter& painter, const QRectF& rc, const QColor& color) {
    const qreal w = rc.width(), h = rc.height(), x = rc.left(), y = rc.top();
    QPainterPath body;
    body.addRoundedRect(QRectF(x + w * 0.08, y + h * 0.12, w * 0.84, h * 0.5), h * 0.25, h * 0.25);
    QPainterPath grips;
    grips.addEllipse(QPointF(x + w * 0.24, y + h * 0.56), w * 0.2, h * 0.36);
    grips.addEllipse(QPointF(x + w * 0.76, y + h * 0.56), w * 0.2, h * 0.36);
    // Uniting body and grips gives one outline, so the overlaps are painted once even with a
    // translucent colour.
    body = body.united(grips);

    // The cross and the buttons are cut out so the background shows through them.
    const qreal u = w * 0.06;
    const QPointF cross(x + w * 0.26, y + h * 0.4);
    QPainterPath holes;
    holes.addRect(QRectF(cross.x() - u * 2.2, cross.y() - u * 0.7, u * 4.4, u * 1.4));
    holes.addRect(QRectF(cross.x() - u * 0.7, cross.y() - u * 2.2, u * 1.4, u * 4.4));
    // The two bars of the cross overlap in the middle. Odd-even filling would leave that square
    // out of the holes, and so solid in the result; winding cuts the whole cross.
    holes.setFillRule(Qt::WindingFill);
    const QPointF buttons(x + w * 0.72, y + h * 0.4);
    // Four buttons in a diamond around one point. Neighbours are about 2.12 u apart and 1.9 u
    // wide, so the holes stay separate.
    holes.addEllipse(QPointF(buttons.x() + u * 1.5, buttons.y()), u * 0.95, u * 0.95);
    holes.addEllipse(QPointF(buttons.x() - u * 1.5, buttons.y()), u * 0.95, u * 0.95);
    holes.addEllipse(QPointF(buttons.x(), buttons.y() - u * 1.5), u * 0.95, u * 0.95);
    holes.addEllipse(QPointF(buttons.x(), buttons.y() + u * 1.5), u * 0.95, u * 0.95);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(body.subtracted(holes.simplified()));
    painter.restore();
}

void DrawGlobe(QPainter& painter, const QRectF& rc, const QColor& color, qreal rWidth) {
    painter.save();
    painter.setPen(RoundPen(color, rWidth));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = rc.center();
    const qreal r = rc.width() / 2;
    painter.drawEllipse(c, r, r);
    painter.drawEllipse(c, r * 0.45, r);
    painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    const qreal rLat = r * 0.5;
    // Half the chord at that height, so the latitude lines end on the outer circle: a radius of 10
    // puts them 5 from the centre with a half length of about 8.66.
    const qreal rHalf = std::sqrt(r * r - rLat * rLat);
    painter.drawLine(QPointF(c.x() - rHalf, c.y() - rLat), QPointF(c.x() + rHalf, c.y() - rLat));
    painter.drawLine(QPointF(c.x() - rHalf, c.y() + rLat), QPointF(c.x() + rHalf, c.y() + rLat));
    painter.restore();
}

void DrawProgramWindow(QPainter& painter, const QRectF& rc, const QColor& color) {
    painter.save();
    painter.setPen(QPen(color, 1.6));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 1.6 pen, so the outer edge of the frame falls on the rectangle.
    const QRectF rcFrame = rc.adjusted(0.8, 0.8, -0.8, -0.8);
    painter.drawRoundedRect(rcFrame, 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRect(QRectF(rc.left(), rc.top(), rc.width(), rc.height() * 0.22));
    // The triangle is centred in the 78 % left under the title bar, not in the whole window.
    const QRectF rcBody(rc.left(), rc.top() + rc.height() * 0.22, rc.width(), rc.height() * 0.78);
    const QPointF c = rcBody.center();
    const qreal r = rcBody.height() * 0.26;
    painter.drawPolygon(QPolygonF(
        {{c.x() - r * 0.7, c.y() - r}, {c.x() + r * 0.95, c.y()}, {c.x() - r * 0.7, c.y() + r}}));
    painter.restore();
}

void DrawDownloadArrow(QPainter& painter, const QRectF& rc, const QColor& color) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal w = rc.width(), h = rc.height(), x = rc.left(), y = rc.top();
    // The shaft reaches down to 42 % of the height while the head starts at 38 %, an overlap that
    // avoids a seam. The tip ends at 74 % and the tray starts at 84 %, which keeps them apart.
    painter.drawRect(QRectF(x + w * 0.39, y, w * 0.22, h * 0.42));
    painter.drawPolygon(QPolygonF(
        {{x + w * 0.14, y + h * 0.38}, {x + w * 0.86, y + h * 0.38}, {x + w * 0.5, y + h * 0.74}}));
    painter.drawRoundedRect(QRectF(x, y + h * 0.84, w, h * 0.16), h * 0.06, h * 0.06);
    painter.restore();
}

void DrawRefreshArrows(QPainter& painter, const QRectF& rc, const QColor& color, qreal rWidth) {
    painter.save();
    const QPointF c = rc.center();
    // Leaves room for the stroke, but the arrow heads are wider and still reach half a line width
    // past the circle that fits the box.
    const qreal r = rc.width() / 2 - rWidth;
    const QRectF rcArc(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // Flat caps end the stroke exactly at the base of the head instead of bulging into it.
    painter.setPen(QPen(color, rWidth, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    // Two arcs chasing each other clockwise, each ending in a head.
    for (int nHalf = 0; nHalf < 2; ++nHalf) {
        const qreal rStart = 110 + nHalf * 180;
        // drawArc counts sixteenths of a degree, and a negative sweep runs clockwise. The arcs go
        // from 110 to -20 and from 290 to 160 degrees, which leaves two gaps of 50 degrees for the
        // heads.
        painter.drawArc(rcArc, int(rStart * 16), int(-130 * 16));
        const qreal rEnd = (rStart - 130) * std::numbers::pi / 180;
        // Arc angles grow counter-clockwise while y grows downwards, hence the minus before the
        // sine. The tangent points along the clockwise travel and the normal outwards from the
        // centre.
        const QPointF tip(c.x() + r * std::cos(rEnd), c.y() - r * std::sin(rEnd));
        const QPointF tangent(std::sin(rEnd), std::cos(rEnd));
        const QPointF normal(std::cos(rEnd), -std::sin(rEnd));
        const qreal rHead = rWidth * 1.5;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // The base spans the stroke by rHead on either side, and the point lies 1.5 times rHead
        // ahead: a width of 2 gives a head 6 across and 4.5 long.
        painter.drawPolygon(
            QPolygonF({tip + normal * rHead, tip - normal * rHead, tip + tangent * rHead * 1.5}));
        painter.restore();
    }
    painter.restore();
}

void DrawChatBubble(QPainter& painter, const QRectF& rc, const QColor& color) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal w = rc.width(), h = rc.height(), x = rc.left(), y = rc.top();
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(x, y, w, h * 0.72), h * 0.2, h * 0.2);
    QPainterPath tail;
    // The tail starts at 60 % of the height, inside a body that ends at 72 %, so the union leaves
    // no gap; its tip touches the bottom of the rectangle.
    tail.addPolygon(
        QPolygonF({{x + w * 0.2, y + h * 0.6}, {x + w * 0.5, y + h * 0.6}, {x + w * 0.18, y + h}}));
    painter.drawPath(bubble.united(tail));
    painter.restore();
}
