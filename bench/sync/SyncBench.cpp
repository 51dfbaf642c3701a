#include "bench/catalog/BenchCatalog.h"
#include "common/net/ReportFraming.h"
#include "common/platform/CodePage.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/LastTime.h"
#include "desk/serverlink/CatalogReplyApply.h"
#include "desk/serverlink/SyncHold.h"
#include "tests/support/CopyFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int GAME_UPDATES = 100;
constexpr int GAME_TOOLS = 450;
constexpr int NEW_GENERAL_TOOLS = 49;
constexpr int FIRST_TIME = 5000000;

QString Record(const QStringList& columns) {
    return columns.join(DC1);
}

// About 100 KB on the wire: updates of 100 of the 500 games, 450 new tools spread over
// nToolGames games, 49 new general tools and one delete record; times rise record by record.
QString CatalogReply(int nToolGames, int& nNewestTime) {
    const QString strText = u"描述文字"_s.repeated(5);
    QStringList records;
    int nTime = FIRST_TIME;
    records << Record({u"4567"_s, u"99999"_s, u"88888,77777"_s, QString::number(++nTime), u"0"_s});
    for (int i = 0; i < GAME_UPDATES; ++i) {
        const QString strId = QString::number(FIRST_GAME + i * 5);
        records << Record({u"1"_s, u"186"_s, strId, strId, u"游戏"_s + strId, QString(), u"0"_s,
                           strText, u"http://127.0.0.1:8130/desk/"_s, u"game.exe"_s,
                           u"http://127.0.0.1:8130/files/icons/"_s + strId + u".png"_s,
                           u"http://127.0.0.1:8130/desk/"_s, u"http://127.0.0.1:8130/forum"_s,
                           QString(), QString::number(++nTime)});
    }
    for (int i = 0; i < GAME_TOOLS + NEW_GENERAL_TOOLS; ++i) {
        const int nGameId = i < GAME_TOOLS ? FIRST_GAME + i % nToolGames : 0;
        const QString strId = QString::number(60000 + i);
        records << Record({u"1"_s, u"191"_s, QString::number(nGameId), strId, u"工具"_s + strId,
                           u"1.0"_s, u"0"_s, strText, u"http://127.0.0.1:8130/files/pkg.zip"_s,
                           u"bin/run.sh"_s,
                           u"http://127.0.0.1:8130/files/icons/"_s + strId + u".png"_s, QString(),
                           QString(), u"note"_s, QString::number(++nTime)});
    }
    nNewestTime = nTime;
    return Record({u"^3"_s, QString::number(records.size()), QString::number(nTime)}) + DC1 +
           records.join(DC2);
}

// Each iteration starts from the stored catalog of 500 games and ends when every changed file
// and then "lasttime" are on disk; icons are written as small files, as a fast server gives them.
// The argument is the number of games whose tool files change: 20 as a publication usually
// brings them, 450 at worst.
void BM_ApplyCatalogReply(benchmark::State& state) {
    static const BenchCatalog bench;
    int nNewestTime = 0;
    const QString strReply = CatalogReply(int(state.range(0)), nNewestTime);
    const IconFetcher fnFetch = [](const QString&, const QString& strPath) {
        QFile file(strPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(1500, 'p'));
    };
    QTemporaryDir workDir;
    const QString strAppDir = workDir.path() + u'/';
    int nHandled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CopyFolder(bench.AppDir(), strAppDir);
        CCatalog catalog(strAppDir);
        catalog.ReloadCatalog();
        CSyncHold hold({});
        state.ResumeTiming();
        nHandled = ApplyCatalogReply(catalog, strReply, fnFetch, hold);
    }
    state.counters["reply_bytes"] = double(ToCodePage(strReply).size());
    state.counters["records"] = nHandled;
    if (nHandled != 1 + GAME_UPDATES + GAME_TOOLS + NEW_GENERAL_TOOLS)
        state.SkipWithError("not every record was handled");
    if (ReadLastTime(strAppDir) != quint32(nNewestTime))
        state.SkipWithError("lasttime does not cover the last record");
}
BENCHMARK(BM_ApplyCatalogReply)
    ->Arg(20)
    ->Arg(GAME_TOOLS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
