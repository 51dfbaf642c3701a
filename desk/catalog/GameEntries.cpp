#include "desk/catalog/GameEntries.h"

#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/ProgramPath.h"
#include "desk/catalog/ToolFile.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Below this many games per core a thread costs more than it saves.
constexpr qsizetype GAMES_PER_THREAD = 32;
constexpr unsigned MAX_THREADS = 4;

CGameTool FixedEntry(const CNetGame& game, int nSuffix, const QString& strTitle, int nType,
                     const QString& strUrl, const QString& strIconPath) {
    CGameTool entry;
    // Wraps like the 32-bit arithmetic the ids were made with, instead of overflowing.
    entry.m_nId = int(quint32(game.m_nGameId) * 100u + quint32(nSuffix));
    entry.m_strTitle = strTitle;
    entry.m_strInfo = strTitle;
    entry.m_nType = nType;
    entry.m_strUrl = strUrl;
    entry.m_strIconPath = strIconPath;
    entry.m_nGameId = game.m_nGameId;
    entry.m_strGameDir = game.m_strDir;
    return entry;
}

} // namespace

CGameToolList FixedEntries(const QString& strAppDir, const CNetGame& game, bool bHasProgramPath) {
    const QString strLaunchIcon = bHasProgramPath
                                      ? GameIconPath(strAppDir, game.m_nGameId)
                                      : DefaultIconPath(strAppDir, DefaultIcon::Program);
    return {
        FixedEntry(game, 11, u"启动游戏"_s, 191, game.m_strShowWeb, strLaunchIcon),
        FixedEntry(game, 22, u"下载游戏"_s, 189, game.m_strDownUrl,
                   DefaultIconPath(strAppDir, DefaultIcon::Download)),
        FixedEntry(game, 33, u"官方网站"_s, 189, game.m_strSite,
                   DefaultIconPath(strAppDir, DefaultIcon::Link)),
        FixedEntry(game, 44, u"资料专区"_s, 189, game.m_strShowWeb,
                   DefaultIconPath(strAppDir, DefaultIcon::Link)),
    };
}

CGameToolList ReadGameTools(const QString& strAppDir, const CNetGame& game) {
    const ProfileFile file(GameToolPath(strAppDir, game.m_nGameId));
    CGameToolList programs;
    CGameToolList links;
    for (CGameTool& tool : ReadToolFile(file, ToolFileKind::GameTools, strAppDir)) {
        tool.m_nGameId = game.m_nGameId;
        tool.m_strGameDir = game.m_strDir;
        (tool.m_nType >= 191 ? programs : links).append(std::move(tool));
    }
    return programs + links;
}

namespace {

void LoadEntriesOfGame(const QString& strAppDir, bool bHasProgramPath, CNetGame& game) {
    game.m_pGameTools = std::make_shared<CGameToolList>(ReadGameTools(strAppDir, game));
    game.m_pEntries = std::make_shared<CGameToolList>(
        FixedEntries(strAppDir, game, bHasProgramPath) + *game.m_pGameTools);
}

} // namespace

void LoadGameEntries(const QString& strAppDir, const ProfileFile& gameCfg, CNetGameList& games) {
    // Read here, so the workers share nothing but the records each of them fills alone.
    std::vector<char> hasProgramPath;
    hasProgramPath.reserve(size_t(games.size()));
    for (const CNetGame& game : std::as_const(games))
        hasProgramPath.push_back(!ReadProgramPath(gameCfg, game.m_nGameId, QString()).isEmpty());

    CNetGame* const pGames = games.data();
    const auto loadRange = [&strAppDir, &hasProgramPath, pGames](qsizetype nBegin, qsizetype nEnd) {
        for (qsizetype i = nBegin; i < nEnd; ++i)
            LoadEntriesOfGame(strAppDir, hasProgramPath[size_t(i)], pGames[i]);
    };
    const qsizetype nThreads =
        std::clamp<qsizetype>(games.size() / GAMES_PER_THREAD, 1,
                              std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS));
    const qsizetype nPerThread = (games.size() + nThreads - 1) / nThreads;
    std::vector<std::jthread> workers;
    for (qsizetype nBegin = nPerThread; nBegin < games.size(); nBegin += nPerThread) {
        const qsizetype nEnd = std::min(nBegin + nPerThread, games.size());
        try {
            workers.emplace_back(loadRange, nBegin, nEnd);
        } catch (const std::system_error&) {
            loadRange(nBegin, nEnd);
        }
    }
    loadRange(0, std::min(nPerThread, games.size()));
}
