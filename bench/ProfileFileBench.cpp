/*
 * Times reading, saving and rewriting a catalog of 1000 entries held in a ProfileFile. Each
 * benchmark fills a temporary directory of its own through WriteCatalog before its timed loop, so
 * none depends on what another left behind. WriteCatalog is set-up for the first two and also the
 * timed work of the third.
 */
#include "common/ini/ProfileFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// With twelve field sections and the index, this makes 13,000 keys, plus SIZE.
constexpr int ENTRIES = 1000;

const QStringList& Fields() {
    static const QStringList fields = {u"TITLE"_s, u"TYPE"_s,      u"INFO"_s,   u"EXENAME"_s,
                                       u"URL"_s,   u"VERSION"_s,   u"PNGURL"_s, u"SCALE"_s,
                                       u"TIME"_s,  u"INSTALLED"_s, u"DIR"_s,    u"GAMEDIR"_s};
    return fields;
}

// A tool catalog as a catalog rewrite leaves it: the index section, then one section per field.
void WriteCatalog(const QString& strPath, int nVersion = 0) {
    ProfileFile::Edit(strPath, [nVersion](ProfileFile& file) {
        for (int i = 1; i <= ENTRIES; ++i) {
            const QString strKey = QString::number(i);
            // The index maps a position to an id, so entry 1 holds 10001; the field sections are
            // keyed by position, not by id.
            file.SetString(u"NormalTool"_s, strKey, QString::number(10000 + i));
            for (const QString& strField : Fields()) {
                file.SetString(
                    strField, strKey,
                    u"%1 of entry %2 工具说明 /LocalGameTool/%2/ v%3"_s.arg(strField).arg(i).arg(
                        nVersion));
            }
        }
        // SIZE shares the section with the numbered keys and tells a reader how far to count.
        file.SetString(u"NormalTool"_s, u"SIZE"_s, QString::number(ENTRIES));
    });
}

void BM_ReadCatalog(benchmark::State& state) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"Normalcfg.dat"_s);
    WriteCatalog(strPath);
    for (auto _ : state) {
        // Constructed inside the loop, so that each iteration pays for opening the file and not
        // just for the lookups.
        const ProfileFile file(strPath);
        const int nSize = file.GetInt(u"NormalTool"_s, u"SIZE"_s, 0);
        for (int i = 1; i <= nSize; ++i) {
            const QString strKey = QString::number(i);
            // The values are not used, and DoNotOptimize keeps the compiler from dropping them.
            benchmark::DoNotOptimize(file.GetString(u"NormalTool"_s, strKey, u"NULL"_s));
            for (const QString& strField : Fields())
                benchmark::DoNotOptimize(file.GetString(strField, strKey, u"NULL"_s));
        }
    }
}
BENCHMARK(BM_ReadCatalog)->Unit(benchmark::kMillisecond);

void BM_SaveCatalog(benchmark::State& state) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"Normalcfg.dat"_s);
    WriteCatalog(strPath);
    ProfileFile file(strPath);
    // The parity of the round makes SIZE alternate between 1001 and 1000, starting with 1001
    // against the stored 1000, so every save has a change to write.
    int nRound = 0;
    for (auto _ : state) {
        // One changed key makes the save write the whole file.
        file.SetString(u"NormalTool"_s, u"SIZE"_s, QString::number(ENTRIES + (++nRound % 2)));
        if (!file.Save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveCatalog)->Unit(benchmark::kMillisecond);

// What a catalog rewrite costs in all: lock, load, every field written, save.
void BM_RewriteCatalog(benchmark::State& state) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"Normalcfg.dat"_s);
    WriteCatalog(strPath);
    // The set-up wrote version 0 and the rounds write 1, 0, 1 and so on, so each rewrite changes
    // the text of every field.
    int nRound = 0;
    for (auto _ : state)
        WriteCatalog(strPath, ++nRound % 2);
}
BENCHMARK(BM_RewriteCatalog)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
