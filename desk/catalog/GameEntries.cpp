/*
 * Builds what a game shows: four fixed entries computed from the game's record, then the tools of
 * its own file. LoadGameEntries joins the two into m_pEntries and keeps the tools alone in
 * m_pGameTools. The tools in m_pEntries are copies, so a change to a tool has to be made in both
 * lists.
 */
#include "desk/catalog/GameEntries.h"

#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/ProgramPath.h"
#include "desk/catalog/ToolFile.h"

using namespace Qt::StringLiterals;

namespace {

// Game 1234 with suffix 11 gets id 123411. A large game id wraps: 42949673 × 100 is 4294967300,
// which leaves 4 in 32 bits, so suffix 11 gives 15.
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

// Only the launch entry has type 191. The other three are links of type 189, so RunKindOf sends
// them to Link by type and does not look at their suffix.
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
    // Stamps each tool with its game and moves it into one of two lists, split at type 191.
    for (CGameTool& tool : ReadToolFile(file, ToolFileKind::GameTools, strAppDir)) {
        tool.m_nGameId = game.m_nGameId;
        tool.m_strGameDir = game.m_strDir;
        (tool.m_nType >= 191 ? programs : links).append(std::move(tool));
    }
    // Types 189, 191, 188, 192 in the file come out as 191, 192, 189, 188.
    return programs + links;
}

// Tools already held are reused without reading the file, so a reread needs m_pGameTools reset
// first. m_pEntries is always made as a new list, which leaves record copies holding the old one
// unchanged.
void LoadGameEntries(const QString& strAppDir, CNetGame& game) {
    if (!game.m_pGameTools)
        game.m_pGameTools = std::make_shared<CGameToolList>(ReadGameTools(strAppDir, game));
    const bool bHasProgramPath = !ReadProgramPath(strAppDir, game.m_nGameId, QString()).isEmpty();
    game.m_pEntries = std::make_shared<CGameToolList>(
        FixedEntries(strAppDir, game, bHasProgramPath) + *game.m_pGameTools);
}
