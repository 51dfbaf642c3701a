// Extraction of a 100 MB package with ExtractPackage against Info-ZIP's "unzip -o -q", run
// interleaved in one process; prints the ratio of the median times. Goal: at most 1.1.
#include "bench/zip/BenchPackage.h"
#include "common/zip/ExtractPackage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
// Benchmark functions get nothing but their state, so the paths reach them through these
// function-local statics. The returned reference also serves for assignment: main() fills both
// before it runs the benchmarks.
QString& PackagePath() {
    static QString strPath;
    return strPath;
}

QString& WorkFolder() {
    static QString strFolder;
    return strFolder;
}

// Each iteration unpacks into an empty folder with nothing left to write back from the last one.
QString FreshTarget(benchmark::State& state, const char* pszName) {
    // Deleting the previous output and waiting for the disk happen with the clock stopped, so
    // neither tool pays for the other's leftover writes. The folder itself is not created again
    // here.
    state.PauseTiming();
    const QString strTarget = WorkFolder() + u'/' + QLatin1StringView(pszName);
    QDir(strTarget).removeRecursively();
    ::sync();
    state.ResumeTiming();
    return strTarget;
}

// Runs unzip from the PATH and waits for it. True only for a normal exit with status 0; a warning
// status or death by a signal counts as failure.
bool RunUnzip(const QString& strPackage, const QString& strTarget) {
    // These two arrays must outlive the spawn, because args holds bare pointers into them.
    const QByteArray package = QFile::encodeName(strPackage);
    const QByteArray target = QFile::encodeName(strTarget);
    std::vector<char*> args = {const_cast<char*>("unzip"),
                               const_cast<char*>("-o"),
                               const_cast<char*>("-q"),
                               const_cast<char*>(package.constData()),
                               const_cast<char*>("-d"),
                               const_cast<char*>(target.constData()),
                               nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself rather than -1, so any nonzero result means
    // that there is no child to wait for.
    if (::posix_spawnp(&pid, "unzip", nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int nStatus = 0;
    return ::waitpid(pid, &nStatus, 0) == pid && WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

void BM_ExtractPackage(benchmark::State& state) {
    for (auto _ : state) {
        const QString strTarget = FreshTarget(state, "ours");
        if (!ExtractPackage(PackagePath(), strTarget, false))
            state.SkipWithError("ExtractPackage failed");
    }
}

void BM_Unzip(benchmark::State& state) {
    for (auto _ : state) {
        const QString strTarget = FreshTarget(state, "unzip");
        if (!RunUnzip(PackagePath(), strTarget))
            state.SkipWithError("unzip failed");
    }
}

// Each repetition is a single extraction, so the median is the fourth of seven times. Real time is
// needed because unzip works in a child process, whose CPU time the benchmark's own thread does
// not show. Both benchmarks need the same unit for the ratio to hold.
BENCHMARK(BM_ExtractPackage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);
BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

// Prints as the console reporter does and keeps each benchmark's median for main(). The key is the
// bare function name, without the suffixes for iterations or repetitions that the printed name
// carries.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_medians;
};
} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    // Appended after the caller's arguments, so it takes effect over an earlier setting of the
    // same flag. Mixing the repetitions spreads a drift in disk or machine speed over both tools.
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int nArgs = int(args.size());
    benchmark::Initialize(&nArgs, args.data());

    // Holds the package and both target folders, and removes them when main() returns.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    WorkFolder() = work.path();
    PackagePath() = work.filePath(QStringLiteral("package.zip"));
    BenchPackageSize size;
    if (!WriteBenchPackage(PackagePath(), size)) {
        std::fprintf(stderr, "cannot write the package\n");
        return 1;
    }
    std::printf("package: %d files, %.1f MB unpacked, %.1f MB packed, in %s\n", size.nFiles,
                double(size.nUncompressed) / 1e6, double(size.nPackage) / 1e6,
                qPrintable(WorkFolder()));

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A benchmark without a median, for instance one left out by a filter, reads as 0 here, and
    // the check below then ends with status 1 instead of dividing by zero.
    const double dOurs = reporter.m_medians["BM_ExtractPackage"];
    const double dUnzip = reporter.m_medians["BM_Unzip"];
    if (dOurs <= 0 || dUnzip <= 0)
        return 1;
    const double dRatio = dOurs / dUnzip;
    std::printf("ExtractPackage %.0f ms, unzip %.0f ms (medians): ratio %.2f, goal <= 1.10: %s\n",
                dOurs, dUnzip, dRatio, dRatio <= 1.10 ? "met" : "MISSED");
    // A missed goal shows only in the printed line; the exit status stays 0.
    return 0;
}
