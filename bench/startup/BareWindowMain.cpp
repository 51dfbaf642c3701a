// The smallest Qt Widgets program that shows a window: the floor for the start-up figures.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 400);
    window.show();
    return app.exec();
}
