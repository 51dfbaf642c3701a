#include "bench/catalog/BenchCatalog.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/LastTime.h"

#include <QFile>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int PUT_CALLS = 600;

// Shared by the benchmarks: each leaves it as the next one expects (the one-by-one puts run last).
const BenchCatalog& Bench() {
    static const BenchCatalog bench;
    return bench;
}

void BM_LoadCatalog(benchmark::State& state) {
    const BenchCatalog& bench = Bench();
    CCatalog catalog(bench.AppDir());
    for (auto _ : state)
        catalog.ReloadCatalog();
    if (catalog.NetGames().size() != GAMES || catalog.Tools().size() != GENERAL_TOOLS ||
        catalog.MyList().size() != MY_ENTRIES)
        state.SkipWithError("the catalog did not load whole");
}
// Games load on several threads: CPU time counts them all.
BENCHMARK(BM_LoadCatalog)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// 600 records for one game, as one synchronisation reply brings them: each iteration starts from
// the stored 30 tools and ends when the tool file and then "lasttime" are on disk.
void BM_PutToolsInBatch(benchmark::State& state) {
    const BenchCatalog& bench = Bench();
    const QString strToolFile = GameToolPath(bench.AppDir(), FIRST_GAME);
    QFile original(strToolFile);
    original.open(QIODevice::ReadOnly);
    const QByteArray baOriginal = original.readAll();
    CCatalog catalog(bench.AppDir());
    int nTime = 2000;
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(strToolFile);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(baOriginal);
        file.close();
        catalog.ReloadCatalog();
        state.ResumeTiming();
        {
            const CCatalogBatch batch(catalog);
            for (int i = 0; i < PUT_CALLS; ++i)
                catalog.PutTool(FIRST_GAME, MakeGameTool(50000 + i, FIRST_GAME, ++nTime));
        }
    }
    if (ReadLastTime(bench.AppDir()) != quint32(nTime))
        state.SkipWithError("lasttime does not cover the last record");
}
BENCHMARK(BM_PutToolsInBatch)->Unit(benchmark::kMillisecond);

// The same records saved one by one, as the catalog does outside a batch: for comparison.
void BM_PutToolsOneByOne(benchmark::State& state) {
    const BenchCatalog& bench = Bench();
    CCatalog catalog(bench.AppDir());
    catalog.ReloadCatalog();
    int nTime = 2000;
    for (auto _ : state) {
        ++nTime;
        catalog.PutTool(FIRST_GAME, MakeGameTool(50000 + nTime % PUT_CALLS, FIRST_GAME, nTime));
    }
}
BENCHMARK(BM_PutToolsOneByOne)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
