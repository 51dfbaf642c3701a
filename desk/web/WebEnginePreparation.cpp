#include "desk/web/WebEnginePreparation.h"

#include <QCoreApplication>

#include <unistd.h>

void PrepareWebEngine() {
    // Browser views render through a GL context shared with the rest of the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser's sandbox refuses to start for root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
