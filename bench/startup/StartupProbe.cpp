// Linked into a program beside its own main(): reports on stdout when the program's first window
// has been exposed and painted, and what the process holds then and once it has settled, then ends
// the process.
//   shown <CLOCK_MONOTONIC ns> <VmRSS kB> <CPU time of the process, ns>
//   settled <VmRSS kB> <VmHWM kB>
#include "bench/ProcessFigures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Long enough for the start-up work after the first show: views, icons, the server-link run.
constexpr int SETTLE_MS = 2000;

class FirstShowProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override {
        if (m_bShown || pEvent->type() != QEvent::Expose || !pObject->isWindowType())
            return false;
        // The window paints while it handles the expose: count that paint in.
        pObject->event(pEvent);
        if (!static_cast<QWindow*>(pObject)->isExposed())
            return true;
        m_bShown = true;
        std::printf("shown %lld %lld %lld\n", ClockNs(CLOCK_MONOTONIC), StatusKb("VmRSS"),
                    ClockNs(CLOCK_PROCESS_CPUTIME_ID));
        std::fflush(stdout);
        QTimer::singleShot(SETTLE_MS, this, [] {
            std::printf("settled %lld %lld\n", StatusKb("VmRSS"), StatusKb("VmHWM"));
            std::fflush(stdout);
            std::_Exit(0);
        });
        return true;
    }

private:
    bool m_bShown = false;
};

void InstallFirstShowProbe() {
    qApp->installEventFilter(new FirstShowProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstShowProbe)
