// Start-up of the desktop over a program directory with the catalog of 500 games: the time from
// starting the process to its first window exposed and painted, and the resident memory then and
// once start-up has settled. The desktop is its real main() with a probe linked in (see
// StartupProbe.cpp); a bare Qt window started the same way gives the floor, and the same window
// with one Chinese label what any Chinese text adds to it. Each runs under the offscreen platform
// and under Xvfb.
#include "bench/Median.h"
#include "bench/catalog/BenchCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ProgramLaunch.h"
#include "tests/support/XvfbDisplay.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The reference windows' programs, copied in beside the desktop.
const QString kBareWindow = u"BareWindow"_s;
const QString kLabelWindow = u"LabelWindow"_s;

qint64 MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QByteArray IconPng() {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(QColor(26, 119, 188));
    QPainter(&image).fillRect(8, 8, 32, 32, Qt::white);
    QByteArray baPng;
    QBuffer buffer(&baPng);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return baPng;
}

bool WriteFile(const QString& strPath, const QByteArray& baData) {
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(baData) == baData.size();
}

// The installation's files beside the programs, as the build staged them, modules included.
bool CopyStagedFiles(const QString& strAppDir) {
    const QString strStage = QStringLiteral(JOVRA_STAGE_DIR);
    QDirIterator it(strStage, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString strTarget = strAppDir + QDir(strStage).relativeFilePath(info.filePath());
        if (info.isDir()) {
            QDir().mkpath(strTarget);
        } else if ((!info.isExecutable() || info.suffix() == u"so"_s) &&
                   !QFileInfo::exists(strTarget)) {
            // The benchmark's catalog stays: a desktop started in the staged folder leaves
            // catalog files of its own there.
            if (!QFile::copy(info.filePath(), strTarget))
                return false;
        }
    }
    return true;
}

// BenchCatalog's program directory made a whole installation: staged files, real icons for what
// the first views show, the desktop program, and settings pointing at a port that refuses, so
// the server-link run fails at once as with the server down.
class StartupInstallation {
public:
    StartupInstallation() {
        const QString strAppDir = m_catalog.AppDir();
        const QByteArray baIcon = IconPng();
        bool bOk = CopyStagedFiles(strAppDir) && QDir().mkpath(strAppDir + u"ToolIcon"_s);
        for (int g = 0; g < GAMES; ++g)
            bOk = bOk && WriteFile(GameIconPath(strAppDir, FIRST_GAME + g), baIcon);
        for (int t = 0; t < GENERAL_TOOLS; ++t)
            bOk = bOk && WriteFile(ToolIconPath(strAppDir, 30000 + t), baIcon);
        for (int m = 0; m < MY_ENTRIES; ++m)
            bOk = bOk && WriteFile(ToolIconPath(strAppDir, 10000 + m * 7), baIcon);
        const QString strHost = m_refusing.Url({});
        const QString strIni =
            u"[server]\naddress=127.0.0.1\nport=%1\n"
            "[web]\nproduct=%2\ndownload=%2\nforum=%2\n"_s.arg(strHost.section(u':', 2), strHost);
        bOk = bOk && WriteFile(strAppDir + u"jovra.ini"_s, strIni.toUtf8());
        bOk = bOk && QFile::copy(QStringLiteral(STARTUP_DESK_PATH), strAppDir + u"Jovra_desk"_s);
        bOk = bOk && QFile::copy(QStringLiteral(STARTUP_BARE_PATH), strAppDir + kBareWindow);
        bOk = bOk && QFile::copy(QStringLiteral(STARTUP_LABEL_PATH), strAppDir + kLabelWindow);
        m_bReady = bOk;
    }

    bool IsReady() const { return m_bReady; }
    QString AppDir() const { return m_catalog.AppDir(); }
    QString ConfigHome() const { return m_catalog.AppDir() + u"config"_s; }

private:
    BenchCatalog m_catalog;
    RefusingPort m_refusing;
    bool m_bReady = false;
};

StartupInstallation& Installation() {
    static StartupInstallation installation;
    return installation;
}

XvfbDisplay& Xvfb() {
    static XvfbDisplay display;
    return display;
}

enum Platform { Offscreen, X11 };

struct ProbeFigures {
    double dShownSeconds = 0;
    double dShownCpuMs = 0;
    double dShownMb = 0;
    double dSettledMb = 0;
    double dPeakMb = 0;
};

// One start of the program of the installation; false when it did not show a window and settle.
bool RunProbe(const QString& strProgram, Platform platform, ProbeFigures& figures) {
    CProgramLaunch launch(Installation().AppDir(), Installation().ConfigHome());
    if (platform == X11)
        launch.ShowOn(Xvfb().Display());
    const qint64 nStart = MonotonicNs();
    QProcess& process = launch.Start(strProgram);
    if (!process.waitForFinished(60000))
        return false;
    bool bShown = false;
    bool bSettled = false;
    for (const QByteArray& baLine : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = baLine.split(' ');
        if (fields.size() == 4 && fields[0] == "shown") {
            figures.dShownSeconds = double(fields[1].toLongLong() - nStart) / 1e9;
            figures.dShownMb = fields[2].toDouble() / 1024;
            figures.dShownCpuMs = fields[3].toDouble() / 1e6;
            bShown = true;
        } else if (fields.size() == 3 && fields[0] == "settled") {
            figures.dSettledMb = fields[1].toDouble() / 1024;
            figures.dPeakMb = fields[2].toDouble() / 1024;
            bSettled = true;
        }
    }
    return bShown && bSettled;
}

void RunStarts(benchmark::State& state, const QString& strProgram) {
    if (!Installation().IsReady())
        return state.SkipWithError("the program directory could not be written");
    const Platform platform = Platform(state.range(0));
    if (platform == X11 && Xvfb().Display().isEmpty())
        return state.SkipWithError("Xvfb did not start");
    ProbeFigures total;
    for (auto _ : state) {
        ProbeFigures figures;
        if (!RunProbe(strProgram, platform, figures))
            return state.SkipWithError("the program did not show a window and settle");
        state.SetIterationTime(figures.dShownSeconds);
        total.dShownCpuMs += figures.dShownCpuMs;
        total.dShownMb += figures.dShownMb;
        total.dSettledMb += figures.dSettledMb;
        total.dPeakMb += figures.dPeakMb;
    }
    state.SetLabel(platform == Offscreen ? "offscreen" : "Xvfb");
    // CPU time of the started process until it showed: the part of the figure that load on the
    // machine does not stretch.
    state.counters["cpu_shown_ms"] =
        benchmark::Counter(total.dShownCpuMs, benchmark::Counter::kAvgIterations);
    state.counters["rss_shown_MB"] =
        benchmark::Counter(total.dShownMb, benchmark::Counter::kAvgIterations);
    state.counters["rss_settled_MB"] =
        benchmark::Counter(total.dSettledMb, benchmark::Counter::kAvgIterations);
    state.counters["rss_peak_MB"] =
        benchmark::Counter(total.dPeakMb, benchmark::Counter::kAvgIterations);
}

void BM_DesktopStartup(benchmark::State& state) {
    RunStarts(state, u"Jovra_desk"_s);
}
BENCHMARK(BM_DesktopStartup)
    ->Arg(Offscreen)
    ->Arg(X11)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_BareWindowStartup(benchmark::State& state) {
    RunStarts(state, kBareWindow);
}
BENCHMARK(BM_BareWindowStartup)
    ->Arg(Offscreen)
    ->Arg(X11)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The bare window, the label window and the desktop started in turn, so that a machine that gets
// slower or faster during the run changes them alike: the ratio of the desktop's and the bare
// window's medians is the start-up goal's figure.
void BM_DesktopAgainstBareWindow(benchmark::State& state) {
    if (!Installation().IsReady())
        return state.SkipWithError("the program directory could not be written");
    const Platform platform = Platform(state.range(0));
    if (platform == X11 && Xvfb().Display().isEmpty())
        return state.SkipWithError("Xvfb did not start");
    std::vector<double> bareSeconds;
    std::vector<double> labelSeconds;
    std::vector<double> deskSeconds;
    for (auto _ : state) {
        ProbeFigures bare;
        ProbeFigures label;
        ProbeFigures desk;
        if (!RunProbe(kBareWindow, platform, bare) || !RunProbe(kLabelWindow, platform, label) ||
            !RunProbe(u"Jovra_desk"_s, platform, desk))
            return state.SkipWithError("a program did not show a window and settle");
        bareSeconds.push_back(bare.dShownSeconds);
        labelSeconds.push_back(label.dShownSeconds);
        deskSeconds.push_back(desk.dShownSeconds);
        state.SetIterationTime(desk.dShownSeconds);
    }
    state.SetLabel(platform == Offscreen ? "offscreen" : "Xvfb");
    const double dDesk = Median(deskSeconds);
    const double dBare = Median(bareSeconds);
    const double dLabel = Median(labelSeconds);
    state.counters["desk_ms"] = dDesk * 1000;
    state.counters["bare_ms"] = dBare * 1000;
    state.counters["label_ms"] = dLabel * 1000;
    state.counters["ratio"] = dDesk / dBare;
    state.counters["label_ratio"] = dLabel / dBare;
}
BENCHMARK(BM_DesktopAgainstBareWindow)
    ->Arg(Offscreen)
    ->Arg(X11)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
