#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/LastTime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int GAMES = 500;
constexpr int TOOLS_PER_GAME = 30;
constexpr int GENERAL_TOOLS = 1000;
constexpr int MY_ENTRIES = 200;
constexpr int FIRST_GAME = 1000;
constexpr int PUT_CALLS = 600;

CGameTool MakeTool(int nId, int nGameId, int nTime) {
    CGameTool tool;
    tool.m_nId = nId;
    tool.m_nGameId = nGameId;
    tool.m_nType = 187 + nId % 6;
    tool.m_nTime = nTime;
    tool.m_strTitle = u"工具 %1"_s.arg(nId);
    tool.m_strInfo = u"说明 of tool %1, shown as the tooltip"_s.arg(nId);
    tool.m_strUrl = u"http://127.0.0.1:8130/tools/%1.zip"_s.arg(nId);
    tool.m_strExeName = u"bin/tool%1.exe"_s.arg(nId);
    tool.m_strVersion = u"1.2.%1"_s.arg(nId % 10);
    tool.m_strPngUrl = u"http://127.0.0.1:8130/icons/%1.png"_s.arg(nId);
    return tool;
}

// The catalog the goals are stated for, written once through the catalog itself.
class BenchCatalog {
public:
    BenchCatalog() {
        QDir(m_dir.path()).mkpath(u"GameIcon"_s);
        CCatalog catalog(AppDir());
        const CCatalogBatch batch(catalog);
        for (int g = 0; g < GAMES; ++g) {
            const int nGameId = FIRST_GAME + g;
            QFile(GameIconPath(AppDir(), nGameId)).open(QIODevice::WriteOnly);
            CNetGame game;
            game.m_nGameId = nGameId;
            game.m_strTitle = u"游戏 %1"_s.arg(nGameId);
            game.m_strInfo = u"about game %1"_s.arg(nGameId);
            game.m_strDownUrl = u"http://127.0.0.1:8130/down/%1"_s.arg(nGameId);
            game.m_strShowWeb = u"http://127.0.0.1:8130/show/%1"_s.arg(nGameId);
            game.m_strSite = u"http://127.0.0.1:8130/site/%1"_s.arg(nGameId);
            game.m_strPngUrl = u"http://127.0.0.1:8130/icons/g%1.png"_s.arg(nGameId);
            game.m_nTime = 1000;
            catalog.PutNetGame(game, 1000);
            for (int t = 0; t < TOOLS_PER_GAME; ++t)
                catalog.PutTool(nGameId, MakeTool(10000 + g * TOOLS_PER_GAME + t, nGameId, 1000));
        }
        for (int t = 0; t < GENERAL_TOOLS; ++t)
            catalog.PutTool(0, MakeTool(30000 + t, 0, 1000));
        for (int m = 0; m < MY_ENTRIES; ++m)
            catalog.AddToMyList(MakeTool(10000 + m * 7, FIRST_GAME + m * 7 / TOOLS_PER_GAME, 1000));
    }

    QString AppDir() const { return m_dir.path() + u'/'; }

private:
    QTemporaryDir m_dir;
};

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
                catalog.PutTool(FIRST_GAME, MakeTool(50000 + i, FIRST_GAME, ++nTime));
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
        catalog.PutTool(FIRST_GAME, MakeTool(50000 + nTime % PUT_CALLS, FIRST_GAME, nTime));
    }
}
BENCHMARK(BM_PutToolsOneByOne)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
