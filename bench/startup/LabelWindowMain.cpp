// The bare window with one Chinese label in the skin's face: what any window that shows Chinese
// text pays for the font configuration and the first text, with nothing of the desktop's own.
#include "desk/skin/SkinFont.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 400);
    QLabel label(QStringLiteral("我的Jovra"), &window);
    label.setFont(SkinFont());
    label.setGeometry(30, 78, 120, 16);
    window.show();
    return app.exec();
}
