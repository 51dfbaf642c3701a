// The web popups under Xvfb: a desktop's first popup, which starts the web helper, and a second
// one while the helper runs, each from the desktop running its entry to the loading page painted
// in the popup; and the desktop's resident memory before the first popup, while the helper runs
// and once the helper has ended by itself after the idle time. The desktop and the helper are
// their real main() with probes linked in (PopupDeskProbe.cpp, PopupPaintProbe.cpp); the loading
// page comes from jovra-server, and the target it brings up never answers, so the popup goes on
// showing the loading page.
#include "bench/Median.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ProgramDir.h"
#include "tests/support/ProgramLaunch.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

#include <csignal>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int LINE_WAIT_MS = 30000;
// The desktop's: how long its helper stays without a popup.
constexpr int HELPER_IDLE_MS = 60000;
// Leaves the desktop the time to handle its helper's end before it is measured.
constexpr int AFTER_HELPER_MS = 1000;

// A program directory with the desktop and the helper copies in place of the programs, the loading
// page's host running and the report server's port refusing, as with the server down.
class PopupInstallation {
public:
    PopupInstallation() : m_dir(ProgramDir::CatalogFolders) {
        m_bReady = m_product.Start() && StageProgramDirectory(m_dir) &&
                   ReplaceProgram(u"Jovra_desk"_s, QStringLiteral(POPUP_DESK_PATH)) &&
                   ReplaceProgram(u"Jovra_web"_s, QStringLiteral(POPUP_WEB_PATH)) &&
                   m_dir.Write(u"jovra.ini"_s,
                               u"[server]\naddress=127.0.0.1\nport=%1\n[web]\nproduct=%2\n"_s
                                   .arg(m_refusing.Url({}).section(u':', 2),
                                        u"http://127.0.0.1:%1"_s.arg(m_product.HttpPort()))
                                   .toUtf8());
    }

    bool IsReady() const { return m_bReady; }
    const ProgramDir& Dir() const { return m_dir; }

private:
    bool ReplaceProgram(const QString& strName, const QString& strCopy) const {
        QFile::remove(m_dir.FilePath(strName));
        return QFile::copy(strCopy, m_dir.FilePath(strName));
    }

    ProgramDir m_dir;
    ServerHarness m_product;
    RefusingPort m_refusing;
    bool m_bReady = false;
};

PopupInstallation& Installation() {
    static PopupInstallation installation;
    return installation;
}

XvfbDisplay& Xvfb() {
    static XvfbDisplay display;
    return display;
}

// The fields of the next line of the desktop's output that starts with baWord; none when none
// came in time.
std::optional<QList<QByteArray>> Await(QProcess& desk, const QByteArray& baWord) {
    const QDeadlineTimer deadline(LINE_WAIT_MS);
    while (!deadline.hasExpired()) {
        while (desk.canReadLine()) {
            const QList<QByteArray> fields = desk.readLine().trimmed().split(' ');
            if (fields.value(0) == baWord)
                return fields;
        }
        if (!desk.waitForReadyRead(int(deadline.remainingTime())))
            break;
    }
    return std::nullopt;
}

double Mb(const QByteArray& baKb) {
    return baKb.toDouble() / 1024;
}

// Whether the process has ended; a zombie has.
bool ProcessEnded(qint64 nPid) {
    QFile stat(u"/proc/%1/stat"_s.arg(nPid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray baStat = stat.readAll();
    return baStat.mid(baStat.lastIndexOf(')') + 2, 1) == "Z";
}

bool AwaitEnd(qint64 nPid, int nWaitMs) {
    const QDeadlineTimer deadline(nWaitMs);
    while (!ProcessEnded(nPid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

struct PopupFigures {
    double dFirstMs = 0;
    double dFirstWindowMs = 0;
    double dSecondMs = 0;
    double dBeforeMb = 0;
    double dHelperRunningMb = 0;
    double dAfterIdleMb = 0;
    double dHelperMb = 0;
};

struct PaintedPopup {
    double dMs = 0;
    double dWindowMs = 0;
    qint64 nHelperPid = 0;
    double dHelperMb = 0;
};

// Opens a popup for the entry and gives the times from the desktop running it to the popup's
// window and to the loading page painted, and the helper's process and resident memory then; none
// when it did not paint.
std::optional<PaintedPopup> OpenPopup(QProcess& desk, int nEntryId, const QString& strTarget) {
    desk.write(QByteArray("open ") + QByteArray::number(nEntryId) + ' ' + strTarget.toUtf8() +
               '\n');
    const auto opening = Await(desk, "opening");
    const auto window = opening ? Await(desk, "window") : std::nullopt;
    const auto painted = window ? Await(desk, "painted") : std::nullopt;
    if (!painted || painted->size() != 4)
        return std::nullopt;
    const qint64 nStart = opening->value(1).toLongLong();
    return PaintedPopup{double(painted->at(1).toLongLong() - nStart) / 1e6,
                        double(window->value(1).toLongLong() - nStart) / 1e6,
                        painted->at(2).toLongLong(), Mb(painted->at(3))};
}

// One desktop: two popups, then, when asked, their close and the helper's end. False when a step
// did not happen.
bool RunDesktop(bool bAwaitIdleEnd, PopupFigures& figures) {
    // The target of every popup: it never answers, so the loading page stays.
    LocalHttpServer target;
    target.Routes().Get("/held", [&target](const httplib::Request&, httplib::Response&) {
        target.WaitForShutdown();
    });
    if (!target.Start())
        return false;
    CProgramLaunch launch(Installation().Dir());
    launch.ShowOn(Xvfb().Display());
    QProcess& desk = launch.Start(u"Jovra_desk"_s);
    const auto ready = Await(desk, "ready");
    if (!ready)
        return false;
    figures.dBeforeMb = Mb(ready->value(1));
    const auto first = OpenPopup(desk, 1011, target.Url(u"/held?popup=1"_s));
    const auto second =
        first ? OpenPopup(desk, 1022, target.Url(u"/held?popup=2"_s)) : std::nullopt;
    if (!second || second->nHelperPid != first->nHelperPid)
        return false;
    figures.dFirstMs = first->dMs;
    figures.dFirstWindowMs = first->dWindowMs;
    figures.dSecondMs = second->dMs;
    figures.dHelperMb = second->dHelperMb;
    desk.write("rss\n");
    const auto running = Await(desk, "rss");
    if (!running)
        return false;
    figures.dHelperRunningMb = Mb(running->value(1));
    if (!bAwaitIdleEnd)
        return true;
    // Both popups closed by their close buttons; the helper then waits out its idle time.
    if (kill(pid_t(first->nHelperPid), SIGUSR1) != 0 ||
        !AwaitEnd(first->nHelperPid, HELPER_IDLE_MS + LINE_WAIT_MS))
        return false;
    QThread::msleep(AFTER_HELPER_MS);
    desk.write("rss\n");
    const auto after = Await(desk, "rss");
    if (!after)
        return false;
    figures.dAfterIdleMb = Mb(after->value(1));
    return true;
}

void RunPopups(benchmark::State& state, bool bAwaitIdleEnd) {
    if (!Installation().IsReady())
        return state.SkipWithError("the program directory could not be written");
    if (Xvfb().Display().isEmpty())
        return state.SkipWithError("Xvfb did not start");
    std::vector<PopupFigures> runs;
    for (auto _ : state) {
        PopupFigures figures;
        if (!RunDesktop(bAwaitIdleEnd, figures))
            return state.SkipWithError("a popup did not show its page, or the helper did not end");
        state.SetIterationTime(figures.dFirstMs / 1000);
        runs.push_back(figures);
    }
    const auto median = [&runs](double PopupFigures::*pField) {
        std::vector<double> values;
        for (const PopupFigures& figures : runs)
            values.push_back(figures.*pField);
        return Median(values);
    };
    state.SetLabel("Xvfb, medians");
    state.counters["first_ms"] = median(&PopupFigures::dFirstMs);
    state.counters["first_window_ms"] = median(&PopupFigures::dFirstWindowMs);
    state.counters["second_ms"] = median(&PopupFigures::dSecondMs);
    state.counters["helper_MB"] = median(&PopupFigures::dHelperMb);
    state.counters["desk_before_MB"] = median(&PopupFigures::dBeforeMb);
    state.counters["desk_helper_running_MB"] = median(&PopupFigures::dHelperRunningMb);
    if (bAwaitIdleEnd)
        state.counters["desk_after_idle_MB"] = median(&PopupFigures::dAfterIdleMb);
}

// The two popups of a desktop, 5 desktops.
void BM_FirstAndSecondPopup(benchmark::State& state) {
    RunPopups(state, false);
}
BENCHMARK(BM_FirstAndSecondPopup)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same, then both popups closed and the helper's idle time (60 s) waited out, 3 desktops.
void BM_DesktopMemoryAfterIdle(benchmark::State& state) {
    RunPopups(state, true);
}
BENCHMARK(BM_DesktopMemoryAfterIdle)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
