#pragma once

#include "desk/skin/FocusCue.h"

#include <QAbstractButton>
#include <QBasicTimer>
#include <QImage>
#include <QRect>

class PngButton;

// Gives the button its strip (four frames side by side) and sizes it to one frame at its current
// top-left corner. Callers may move it to a larger rectangle afterwards.
void SetButtonImage(const QImage& image, PngButton& button);

// A skinned push button that paints one frame of its strip at its top-left corner and nothing
// else, so the parent's background shows around and through the frame; over the frame the focus
// cue when the keyboard gave it the focus.
class PngButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PngButton(QWidget* pParent = nullptr);

    // Set by the owner window, which repaints the button afterwards.
    bool m_bToggle = false;
    bool m_bSelected = false;

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    friend void SetButtonImage(const QImage& image, PngButton& button);

    bool m_bTracking = false; // hover timer started for the current stay of the pointer
    bool m_bHover = false;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nFrameWidth = 0;
    QImage m_imgStrip;
    QRect m_rcPlace; // in the parent's coordinates when the strip was attached
    QBasicTimer m_timerHover;
    CFocusCue m_focusCue;
};
