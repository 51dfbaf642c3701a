/*
 * Fills a temporary program directory with a catalog of predictable content for the benchmarks.
 * The constructor stores each game followed by its tools, then the general tools and the "my"
 * list, all within one batch. MakeGameTool derives the texts and type from the id, so equal
 * arguments give equal records.
 */
#include "bench/catalog/BenchCatalog.h"

#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/CatalogPaths.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

CGameTool MakeGameTool(int nId, int nGameId, int nTime) {
    CGameTool tool;
    tool.m_nId = nId;
    tool.m_nGameId = nGameId;
    // Cycles through 187 to 192; id 10000 leaves remainder 4 and gets 191.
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

BenchCatalog::BenchCatalog() {
    // Made before any file is opened, because QFile does not create missing directories.
    QDir(m_dir.path()).mkpath(u"GameIcon"_s);
    CCatalog catalog(AppDir());
    // Declared after the catalog, so it is destroyed first, while the catalog still exists.
    const CCatalogBatch batch(catalog);
    for (int g = 0; g < GAMES; ++g) {
        const int nGameId = FIRST_GAME + g;
        // Opening for writing is enough to create an empty icon file, which the temporary closes
        // at once.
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
        // Each game owns a block of 30 ids; the last is 24999, below the general tools' 30000.
        for (int t = 0; t < TOOLS_PER_GAME; ++t)
            catalog.PutTool(nGameId, MakeGameTool(10000 + g * TOOLS_PER_GAME + t, nGameId, 1000));
    }
    for (int t = 0; t < GENERAL_TOOLS; ++t)
        catalog.PutTool(0, MakeGameTool(30000 + t, 0, 1000));
    // Takes every seventh game tool and works out its owner from the id: m = 10 gives tool 10070
    // of game 1002.
    for (int m = 0; m < MY_ENTRIES; ++m)
        catalog.AddToMyList(MakeGameTool(10000 + m * 7, FIRST_GAME + m * 7 / TOOLS_PER_GAME, 1000));
}
