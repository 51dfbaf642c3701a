#include "common/platform/UiThread.h"

#include <QCoreApplication>
#include <QThread>

bool IsUiThread() {
    const QCoreApplication* pApp = QCoreApplication::instance();
    return pApp && pApp->thread() == QThread::currentThread();
}

bool RunOnUiThread(const std::function<void()>& fnWork) {
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
        return false;
    if (IsUiThread()) {
        fnWork();
        return true;
    }
    // A blocking queued call that is discarded still releases the caller, with bRan left false.
    bool bRan = false;
    QMetaObject::invokeMethod(
        pApp,
        [&] {
            fnWork();
            bRan = true;
        },
        Qt::BlockingQueuedConnection);
    return bRan;
}
