#include "desk/skin/FocusCue.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <utility>

bool CFocusCue::Follow(const QEvent& event) {
    if (event.type() == QEvent::MouseButtonPress)
        return std::exchange(m_bShown, false);
    if (event.type() != QEvent::FocusIn && event.type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason eReason = static_cast<const QFocusEvent&>(event).reason();
    // The window going away and coming back, or a menu over it, leaves the cue as it was.
    if (eReason == Qt::ActiveWindowFocusReason || eReason == Qt::PopupFocusReason)
        return false;
    const bool bShown = event.type() == QEvent::FocusIn &&
                        (eReason == Qt::TabFocusReason || eReason == Qt::BacktabFocusReason ||
                         eReason == Qt::ShortcutFocusReason);
    return std::exchange(m_bShown, bShown) != bShown;
}

void DrawFocusCue(QPainter& painter, const QWidget& widget, const QRect& rcCue) {
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = rcCue;
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    option.backgroundColor = widget.palette().color(widget.backgroundRole());
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}
