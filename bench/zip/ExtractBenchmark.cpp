// Extraction of a 100 MB package of 1,000 files, and of a 1 GiB package of four large files, with
// ExtractPackage against Info-ZIP's "unzip -o -q", run interleaved in one process; prints the
// ratios of the median times. Goal: at most 0.6 on the 100 MB package.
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
#include <tuple>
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

// Written when a benchmark first needs it, so that a filter leaving it out spares the time.
const QString& LargePackagePath() {
    static const QString strPath = [] {
        const QString strLarge = WorkFolder() + QStringLiteral("/large.zip");
        BenchPackageSize size;
        if (!WriteLargeBenchPackage(strLarge, size))
            return QString();
        std::printf("large package: %d files, %.1f MB unpacked, %.1f MB packed\n", size.nFiles,
                    double(size.nUncompressed) / 1e6, double(size.nPackage) / 1e6);
        return strLarge;
    }();
    return strPath;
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

void BM_ExtractLargePackage(benchmark::State& state) {
    const QString& strPackage = LargePackagePath();
    for (auto _ : state) {
        const QString strTarget = FreshTarget(state, "ours-large");
        if (strPackage.isEmpty() || !ExtractPackage(strPackage, strTarget, false))
            state.SkipWithError("ExtractPackage failed");
    }
}

void BM_UnzipLarge(benchmark::State& state) {
    const QString& strPackage = LargePackagePath();
    for (auto _ : state) {
        const QString strTarget = FreshTarget(state, "unzip-large");
        if (strPackage.isEmpty() || !RunUnzip(strPackage, strTarget))
            state.SkipWithError("unzip failed");
    }
}

BENCHMARK(BM_ExtractPackage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7);
BENCHMARK(BM_Unzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);
BENCHMARK(BM_ExtractLargePackage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_UnzipLarge)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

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
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int nArgs = int(args.size());
    benchmark::Initialize(&nArgs, args.data());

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

    bool bAny = false;
    for (const auto& [pszOurs, pszUnzip, pszPackage] :
         {std::tuple{"BM_ExtractPackage", "BM_Unzip", "100 MB"},
          std::tuple{"BM_ExtractLargePackage", "BM_UnzipLarge", "1 GiB"}}) {
        const double dOurs = reporter.m_medians[pszOurs];
        const double dUnzip = reporter.m_medians[pszUnzip];
        if (dOurs <= 0 || dUnzip <= 0)
            continue;
        bAny = true;
        const double dRatio = dOurs / dUnzip;
        std::printf("%s: ExtractPackage %.0f ms, unzip %.0f ms (medians): ratio %.2f", pszPackage,
                    dOurs, dUnzip, dRatio);
        if (pszOurs == std::string("BM_ExtractPackage"))
            std::printf(", goal <= 0.60: %s", dRatio <= 0.60 ? "met" : "MISSED");
        std::printf("\n");
    }
    return bAny ? 0 : 1;
}
