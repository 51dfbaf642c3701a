#pragma once

#include <QWidget>

// A small borderless window in the middle of the screen while Wine prepares its prefix for the
// first Windows program, which takes a while once.
class CWineSplash : public QWidget {
    Q_OBJECT

public:
    CWineSplash();
    void ShowCentred();
};
