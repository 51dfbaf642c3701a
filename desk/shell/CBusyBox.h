#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

// The busy splash: a small borderless window in the middle of the screen with a spinning
// animation and "正在更新数据，请稍等". It is a window of its own, not a child of the main window,
// so holding the main window does not hide it.
class CBusyBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int FRAME_COUNT = 10;
    static constexpr int FRAME_SIZE = 50;
    static constexpr QPoint SPINNER_POS{17, 18};

    // The images come from waiticon.jpg (the frames side by side) and waitbg.jpg in strAppDir,
    // which ends with "/". A missing image draws nothing in its place.
    explicit CBusyBox(const QString& strAppDir);

    // Shows the window centred on the screen with the animation running from frame 0.
    void ShowCentred();
    int Frame() const { return m_nFrame; }
    // The next frame, after 9 frame 0 again.
    void NextFrame();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    const QImage m_imgSpinner;
    const QImage m_imgBackground;
    int m_nFrame = 0;
    QBasicTimer m_timer;
};
