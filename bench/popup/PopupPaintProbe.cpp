// Linked into a copy of the web helper beside its own main(): reports on stdout when a popup's
// window has first been painted and when its browser first shows a page, and closes every popup
// by its close button on SIGUSR1.
//   window <CLOCK_MONOTONIC ns>
//   painted <CLOCK_MONOTONIC ns> <process id> <VmRSS kB>
#include "bench/ProcessFigures.h"
#include "desk/web/HtmlCtrl.h"
#include "desk/web/WebPopup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What has been reported of a popup, kept on the popup itself.
constexpr char SHOWN[] = "probeShown";
constexpr char PAINTED[] = "probePainted";

int g_closeRequest[2] = {-1, -1};

void OnCloseSignal(int) {
    const char c = 0;
    (void)!write(g_closeRequest[1], &c, 1);
}

CWebPopup* PopupOf(const QWindow* pWindow) {
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->windowHandle() == pWindow)
            return qobject_cast<CWebPopup*>(pWidget);
    return nullptr;
}

// A page has text on its background; the browser shows one colour before its first frame.
bool ShowsAPage(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* pLine = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (pLine[x] != first)
                return true;
    }
    return false;
}

class PopupPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        const QEvent::Type eType = pEvent->type();
        if (eType != QEvent::Expose && eType != QEvent::UpdateRequest)
            return false;
        // Widgets ask their window for a repaint through either.
        CWebPopup* pPopup = pObject->isWindowType() ? PopupOf(static_cast<QWindow*>(pObject))
                                                    : qobject_cast<CWebPopup*>(pObject);
        if (!pPopup || pPopup->property(PAINTED).toBool())
            return false;
        QWindow* pWindow = pPopup->windowHandle();
        if (!pWindow)
            return false;
        // The window paints and flushes while it handles the event: count that in.
        pObject->event(pEvent);
        if (!pWindow->isExposed())
            return true;
        const qint64 nNow = ClockNs(CLOCK_MONOTONIC);
        if (!pPopup->property(SHOWN).toBool()) {
            pPopup->setProperty(SHOWN, true);
            std::printf("window %lld\n", nNow);
            std::fflush(stdout);
        }
        // What the display shows, composited browser frame included.
        const QRect rcBrowser = pPopup->Browser()->geometry();
        const QPixmap shown = pWindow->screen()->grabWindow(
            pWindow->winId(), rcBrowser.x(), rcBrowser.y(), rcBrowser.width(), rcBrowser.height());
        if (ShowsAPage(shown.toImage())) {
            pPopup->setProperty(PAINTED, true);
            std::printf("painted %lld %lld %lld\n", nNow, qint64(getpid()), StatusKb("VmRSS"));
            std::fflush(stdout);
        }
        return true;
    }
};

void CloseEveryPopup() {
    char c = 0;
    while (read(g_closeRequest[0], &c, 1) > 0) {
    }
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (qobject_cast<CWebPopup*>(pWidget))
            if (auto* pClose = pWidget->findChild<QAbstractButton*>(QStringLiteral("close")))
                pClose->click();
}

void InstallPopupPaintProbe() {
    qApp->installEventFilter(new PopupPaintProbe(qApp));
    if (pipe2(g_closeRequest, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* pNotifier = new QSocketNotifier(g_closeRequest[0], QSocketNotifier::Read, qApp);
    QObject::connect(pNotifier, &QSocketNotifier::activated, qApp, &CloseEveryPopup);
    std::signal(SIGUSR1, &OnCloseSignal);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallPopupPaintProbe)
