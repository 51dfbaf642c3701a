/*
 * Gives frameless windows their outline and lets the user move them. CSkinFrame filters its
 * window's events: each resize cuts the mask anew, and a left press on a free spot of the top band
 * starts a move. The window manager carries the move out if it accepts; otherwise m_bDragging and
 * m_ptGrab hold the drag until the button is released.
 */
#include "desk/skin/SkinFrame.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

QRegion CutCornerRegion(const QSize& size) {
    const int nWidth = size.width();
    const int nHeight = size.height();
    // A pixel whose centre lies on or beyond a cut line is cut, as the path outline
    // (0,3) (3,0) (R-3,0) (R,3) (R,B-4) (R-4,B) (3,B) (0,B-4) fills.
    auto bCut = [&](int x, int y) {
        const double dLeft = x + 0.5, dTop = y + 0.5;
        const double dRight = nWidth - dLeft, dBottom = nHeight - dTop;
        // Distances run from the pixel's centre to the edges. At the top left, (1,1) gives 1.5 +
        // 1.5 = 3 and is cut, while (2,1) gives 4 and stays.
        return dLeft + dTop <= 3 || dRight + dTop <= 3 || dRight + dBottom <= 4 ||
               dLeft / 3 + dBottom / 4 <= 1;
    };
    QRegion region(0, 0, nWidth, nHeight);
    for (int y = 0; y < nHeight; ++y) {
        // No cut reaches further than 4 pixels from an edge, so only the corner blocks are tested.
        if (y >= 4 && y < nHeight - 4)
            continue;
        for (int x = 0; x < nWidth; ++x) {
            if (x >= 4 && x < nWidth - 4)
                continue;
            if (bCut(x, y))
                region -= QRect(x, y, 1, 1);
        }
    }
    return region;
}

void SetCutCornerRegion(QWidget* pWindow) {
    pWindow->setMask(CutCornerRegion(pWindow->size()));
    pWindow->update();
}

bool HitTestDragBand(const QWidget* pWindow, const QPoint& ptClient) {
    const QRect band(0, 0, pWindow->width(), DRAG_BAND_HEIGHT);
    return band.contains(ptClient) && pWindow->childAt(ptClient) == nullptr;
}

CSkinFrame::CSkinFrame(QWidget* pWindow) : QObject(pWindow), m_pWindow(pWindow) {
    // Changing this flag hides a window that is already visible, so the frame belongs on it before
    // it is shown.
    pWindow->setWindowFlag(Qt::FramelessWindowHint);
    pWindow->installEventFilter(this);
    SetCutCornerRegion(pWindow);
}

bool CSkinFrame::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != m_pWindow)
        return false;
    switch (pEvent->type()) {
    case QEvent::Resize:
        SetCutCornerRegion(m_pWindow);
        return false;
    case QEvent::MouseButtonPress: {
        auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() != Qt::LeftButton ||
            !HitTestDragBand(m_pWindow, pMouse->position().toPoint()))
            return false;
        // The window manager moves the window where it can; otherwise follow the pointer ourselves.
        QWindow* pHandle = m_pWindow->windowHandle();
        m_bDragging = true;
        // A press at (500,310) on a window at (480,300) keeps (20,10); a pointer at (530,330) then
        // puts the window at (510,320).
        m_ptGrab = pMouse->globalPosition().toPoint() - m_pWindow->frameGeometry().topLeft();
        if (pHandle != nullptr && pHandle->startSystemMove())
            m_bDragging = false;
        return true;
    }
    case QEvent::MouseMove:
        if (!m_bDragging)
            return false;
        m_pWindow->move(static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint() - m_ptGrab);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_bDragging)
            return false;
        m_bDragging = false;
        return true;
    default:
        return false;
    }
}
