#pragma once

#include <QObject>
#include <QPoint>
#include <QRegion>

class QWidget;

// Height of the band along the top by which a frameless skinned window is dragged.
inline constexpr int DRAG_BAND_HEIGHT = 30;

// The outline of a skinned window of the given client size: the top corners are cut by 3 pixels
// each way, the bottom-right corner by 4 and 4, the bottom-left by 3 across and 4 down.
QRegion CutCornerRegion(const QSize& size);

// Gives the window its outline; skinned windows call it on every size change.
void SetCutCornerRegion(QWidget* pWindow);

// True when a press at this client point drags the window: inside the top band and on no child
// control (controls in the band keep their own behaviour).
bool HitTestDragBand(const QWidget* pWindow, const QPoint& ptClient);

// The frame every skinned window shares: no system frame, the cut-corner outline kept on every
// resize and dragging by the top band. Installed once on a top-level window, which owns it.
class CSkinFrame : public QObject {
    Q_OBJECT
public:
    explicit CSkinFrame(QWidget* pWindow);

    bool IsDragging() const { return m_bDragging; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget* m_pWindow;
    bool m_bDragging = false;
    QPoint m_ptGrab; // the press point relative to the window's top-left corner
};
