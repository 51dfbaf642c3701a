#include "desk/web/WebEnginePreparation.h"

#include <QCoreApplication>

#include <unistd.h>

void PrepareWebEngine() {
    // Browser views render through a GL context shared with the rest of the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser's sandbox refuses to start for root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Every popup opens at the product's loading page: with one renderer process per site, a
    // popup opened while another is open starts none (about 80 ms of the second popup).
    QByteArray baFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!baFlags.isEmpty())
        baFlags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", baFlags + "--process-per-site");
}
