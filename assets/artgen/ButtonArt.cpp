/*
 * Builds button pictures as strips of frames. Each public function gives MakeStrip a frame size
 * and a callback that paints one frame from a painter, a rectangle and an EButtonState. The text
 * and forum buttons share DrawButtonBody, CaptionInk and PressShift, so their states look alike,
 * while the other strips choose colours of their own. Many glyph positions are fixed numbers, not
 * derived from the rectangle, so they fit only a frame of the given size whose origin is (0, 0).
 */
#include "assets/artgen/ButtonArt.h"

#include "assets/artgen/ArtStyle.h"
#include "assets/artgen/Glyphs.h"

#include <QLinearGradient>
#include <QPainterPath>

QImage TitleButtonStrip(ETitleGlyph glyph) {
    return MakeStrip(QSize(18, 18), [glyph](QPainter& painter, const QRectF& rc, EButtonState s) {
        const bool bClose = glyph == ETitleGlyph::Close;
        // In the normal state no plate is painted and only the glyph appears, in this ink. Hover
        // and pressed put a rounded plate under it, red for Close and a translucent white or black
        // for the rest.
        QColor ink = ArtColor::TextSoft;
        if (s == EButtonState::Hover) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(bClose ? ArtColor::Danger : QColor(255, 255, 255, 56));
            painter.drawRoundedRect(rc.adjusted(0, 0, 0, 0), 3, 3);
            ink = ArtColor::TextWhite;
        } else if (s == EButtonState::Pressed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(bClose ? ArtColor::Danger.darker(135) : QColor(0, 0, 0, 90));
            painter.drawRoundedRect(rc, 3, 3);
            ink = ArtColor::TextWhite;
        } else if (s == EButtonState::Disabled) {
            ink = ArtColor::Disabled;
        }
        // A pressed button's glyph sinks by one pixel.
        const QPointF shift = s == EButtonState::Pressed ? QPointF(0, 1) : QPointF(0, 0);
        switch (glyph) {
        case ETitleGlyph::Minimise:
            // Only the bottom 2 px of this rectangle are filled, so the bar lies at y 11 to 13, or
            // 12 to 14 when pressed.
            DrawMinimiseGlyph(painter, QRectF(5, 10, 8, 3).translated(shift), ink);
            break;
        case ETitleGlyph::Close:
            DrawCloseGlyph(painter, QRectF(5.5, 5.5, 7, 7).translated(shift), ink, 1.7);
            break;
        case ETitleGlyph::Menu:
            DrawMenuGlyph(painter, QRectF(5, 5, 8, 8).translated(shift), ink);
            break;
        case ETitleGlyph::Help:
            DrawHelpGlyph(painter, QRectF(4, 4, 10, 10).translated(shift), ink);
            break;
        }
    });
}

QImage TabStrip(const QString& strName) {
    return MakeStrip(QSize(102, 36), [strName](QPainter& painter, const QRectF& rc,
                                               EButtonState s) {
        QColor top(34, 76, 110), bottom(18, 48, 74), ink = ArtColor::TextSoft;
        bool bBold = false;
        switch (s) {
        case EButtonState::Normal:
            break;
        case EButtonState::Hover:
            top = QColor(52, 112, 158);
            bottom = QColor(28, 74, 110);
            ink = ArtColor::TextWhite;
            break;
        // The pressed frame doubles as the selected tab: it is the brightest one and the only one
        // with a bold caption.
        case EButtonState::Pressed:
            top = QColor(70, 162, 226);
            bottom = ArtColor::TileBlue;
            ink = ArtColor::TextWhite;
            bBold = true;
            break;
        case EButtonState::Disabled:
            top = QColor(44, 52, 60);
            bottom = QColor(30, 36, 42);
            ink = ArtColor::Disabled;
            break;
        }
        // Rounded at the top only: the tab stands on the line below the row.
        const QRectF rcTab = rc.adjusted(1, 3, -1, 0);
        // A fully rounded shape is joined with a plain rectangle starting 8 px lower, which
        // squares off the bottom corners. In a 102 × 36 frame the tab spans y 3 to 36 and the
        // rectangle begins at y 11, below the 6 px corner radius.
        QPainterPath tab;
        tab.addRoundedRect(rcTab, 6, 6);
        tab.addRect(rcTab.adjusted(0, 8, 0, 0));
        // The two shapes overlap. Under the default odd-even rule the shared area would count as a
        // hole; winding keeps it filled, and simplified then merges both into one outline.
        tab.setFillRule(Qt::WindingFill);
        QLinearGradient gradient(rcTab.topLeft(), rcTab.bottomLeft());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawPath(tab.simplified());
        // A light rim along the top edge.
        painter.setClipRect(QRectF(rcTab.left(), rcTab.top(), rcTab.width(), 6), Qt::IntersectClip);
        painter.setPen(QPen(QColor(255, 255, 255, s == EButtonState::Pressed ? 120 : 45), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rcTab.adjusted(0.5, 0.5, -0.5, 6), 6, 6);
        // Clipping must be off again before the caption is drawn, because the caption lies mostly
        // below the 6 px band.
        painter.setClipping(false);
        // A transparent shadow makes the text helper skip its shadow pass, so disabled captions
        // stay flat.
        const QColor shadow = s == EButtonState::Disabled ? Qt::transparent : QColor(0, 0, 0, 90);
        DrawCenteredText(painter, rcTab.adjusted(0, 1, 0, 0), strName, ArtFont(14, bBold), ink,
                         shadow);
    });
}

// The body of a rounded button in its state: lighter on hover, darker and sunk when pressed.
static void DrawButtonBody(QPainter& painter, const QRectF& rc, const QColor& base,
                           EButtonState s) {
    // The normal gradient runs from a lighter top to the base colour. Pressed turns this round,
    // with the top darker than the bottom, which makes the button look pushed in. Disabled ignores
    // the base, so disabled buttons share one grey whatever their colour.
    QColor top = base.lighter(128), bottom = base, rim = base.darker(150);
    if (s == EButtonState::Hover) {
        top = base.lighter(155);
        bottom = base.lighter(118);
    } else if (s == EButtonState::Pressed) {
        top = base.darker(135);
        bottom = base.darker(108);
    } else if (s == EButtonState::Disabled) {
        top = QColor(176, 184, 191);
        bottom = QColor(150, 158, 165);
        rim = QColor(128, 136, 143);
    }
    // Half a pixel of inset lets the 1 px rim cover whole pixels at the edge of the frame instead
    // of being cut in half.
    const QRectF rcBody = rc.adjusted(0.5, 0.5, -0.5, -0.5);
    FillVertical(painter, rcBody, top, bottom, 3);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rim, 1));
    painter.drawRoundedRect(rcBody, 3, 3);
    // The light line under the top rim suggests a raised edge, so sunk and disabled buttons go
    // without it. It stops 3 px short of each side to clear the rounded corners.
    if (s != EButtonState::Pressed && s != EButtonState::Disabled) {
        painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
        painter.drawLine(QPointF(rcBody.left() + 3, rcBody.top() + 1),
                         QPointF(rcBody.right() - 3, rcBody.top() + 1));
    }
    painter.restore();
}

static QColor CaptionInk(EButtonState s) {
    return s == EButtonState::Disabled ? QColor(232, 235, 238) : ArtColor::TextWhite;
}

// Applied to captions and glyphs but not to the body, so the content seems to move inside a button
// that stays in place.
static QPointF PressShift(EButtonState s) {
    return s == EButtonState::Pressed ? QPointF(0, 1) : QPointF(0, 0);
}

QImage TextButtonStrip(QSize frame, const QString& strText, const QColor& base, int nPixelSize) {
    // Text, colour and size are captured by value, so the callback does not depend on the caller's
    // arguments staying alive.
    return MakeStrip(frame, [=](QPainter& painter, const QRectF& rc, EButtonState s) {
        DrawButtonBody(painter, rc, base, s);
        const QColor shadow = s == EButtonState::Disabled ? Qt::transparent : QColor(0, 0, 0, 80);
        DrawCenteredText(painter, rc.translated(PressShift(s)), strText, ArtFont(nPixelSize),
                         CaptionInk(s), shadow);
    });
}

QImage ForumButtonStrip(QSize frame, const QString& strText) {
    return MakeStrip(frame, [=](QPainter& painter, const QRectF& rc, EButtonState s) {
        DrawButtonBody(painter, rc, ArtColor::TileBlue, s);
        const QPointF shift = PressShift(s);
        // Laid out for a 72 × 20 frame: the bubble covers x 15 to 27 and the caption starts at 31,
        // leaving a 4 px gap. Both take the same shift, so they sink together.
        DrawChatBubble(painter, QRectF(15, 5, 12, 11).translated(shift), CaptionInk(s));
        const QColor shadow = s == EButtonState::Disabled ? Qt::transparent : QColor(0, 0, 0, 80);
        DrawLeftText(painter, QRectF(31, 0, rc.width() - 31, rc.height()).translated(shift),
                     strText, ArtFont(12), CaptionInk(s), shadow);
    });
}

QImage PagerStrip(EPagerGlyph glyph) {
    return MakeStrip(QSize(24, 24), [glyph](QPainter& painter, const QRectF& rc, EButtonState s) {
        // Two pixels stay clear all round: neighbouring pager buttons overlap by up to four.
        const QRectF rcKey = rc.adjusted(2.5, 2.5, -2.5, -2.5);
        // Fill alpha 0 leaves the normal key as a mere rim, with whatever lies behind the button
        // showing through.
        QColor fill(0, 0, 0, 0), rim(255, 255, 255, 46), ink = ArtColor::TextSoft;
        switch (s) {
        case EButtonState::Normal:
            break;
        case EButtonState::Hover:
            fill = QColor(255, 255, 255, 44);
            rim = QColor(255, 255, 255, 130);
            ink = ArtColor::TextWhite;
            break;
        case EButtonState::Pressed:
            // Light enough that the page number under it stays readable.
            fill = QColor(40, 150, 225, 110);
            rim = QColor(170, 222, 252);
            ink = ArtColor::TextWhite;
            break;
        case EButtonState::Disabled:
            fill = QColor(4, 14, 24, 150);
            rim = QColor(255, 255, 255, 18);
            ink = ArtColor::Disabled;
            break;
        }
        painter.setBrush(fill);
        painter.setPen(QPen(rim, 1));
        painter.drawRoundedRect(rcKey, 4, 4);
        // Both boxes are centred on (12, 12), the middle of the frame. The double one is 2 px
        // wider because First and Last add a bar and a gap to the triangle.
        const QRectF rcArrow(8.5, 8, 7, 8);
        const QRectF rcDouble(7.5, 8, 9, 8);
        switch (glyph) {
        case EPagerGlyph::Page:
            break;
        case EPagerGlyph::First:
            DrawPagerArrow(painter, rcDouble, -1, true, ink);
            break;
        case EPagerGlyph::Previous:
            // Single arrows move half a pixel the way they point, so Previous covers x 8 to 15 and
            // Next x 9 to 16.
            DrawPagerArrow(painter, rcArrow.translated(-0.5, 0), -1, false, ink);
            break;
        case EPagerGlyph::Next:
            DrawPagerArrow(painter, rcArrow.translated(0.5, 0), 1, false, ink);
            break;
        case EPagerGlyph::Last:
            DrawPagerArrow(painter, rcDouble, 1, true, ink);
            break;
        }
    });
}

QImage TileDeleteStrip() {
    return MakeStrip(QSize(22, 22), [](QPainter& painter, const QRectF& rc, EButtonState s) {
        QColor fill = ArtColor::Danger;
        if (s == EButtonState::Hover)
            fill = QColor(240, 100, 92);
        else if (s == EButtonState::Pressed)
            fill = ArtColor::Danger.darker(140);
        else if (s == EButtonState::Disabled)
            fill = QColor(128, 138, 148);
        const QPointF c = rc.center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 60));
        // The shadow goes first and one pixel lower. The disc with its ring reaches a radius of
        // 8.75, so only the lower edge of the shadow stays visible.
        painter.drawEllipse(c + QPointF(0, 1), 8.5, 8.5);
        painter.setBrush(fill);
        painter.setPen(QPen(QColor(255, 255, 255, s == EButtonState::Disabled ? 150 : 235), 1.5));
        painter.drawEllipse(c, 8, 8);
        // Half the usual shift, and only the cross moves; the disc stays put.
        const QPointF shift = PressShift(s) * 0.5;
        DrawCloseGlyph(painter, QRectF(c.x() - 3.2, c.y() - 3.2, 6.4, 6.4).translated(shift),
                       QColor(255, 255, 255), 1.7);
    });
}
