/*
 * Converts between the game list and its file, where each field has its own section and a game's
 * values share one position key across them. The reader walks the positions up to SIZE and leaves
 * out games without an icon file; the writer numbers the list anew from 1. The entry lists are not
 * part of this file, so games come back with both pointers null.
 */
#include "desk/catalog/NetGameFile.h"

#include "common/platform/FolderNames.h"
#include "desk/catalog/CatalogColumns.h"
#include "desk/catalog/CatalogPaths.h"

#include <QSet>

using namespace Qt::StringLiterals;

CNetGameList ReadNetGames(const ProfileFile& file, const QString& strAppDir) {
    CNetGameList games;
    // A missing SIZE reads as 0 and gives an empty list, whatever entries the sections hold.
    const int nSize = ReadNumber(file, u"NETGAME"_s, u"SIZE"_s);
    // Listed once: looking each game's icon up took a millisecond for 500 games.
    const QSet<QString> icons = FolderEntryNames(GameIconFolder(strAppDir));
    // This section holds both the ids, under "1", "2" and so on, and the SIZE key; the position
    // keys are numbers, so the two never clash.
    const ProfileFile::SectionReader ids = file.ReadSection(u"NETGAME"_s);
    const ProfileFile::SectionReader titles = file.ReadSection(u"TITLE"_s);
    const ProfileFile::SectionReader infos = file.ReadSection(u"INFO"_s);
    const ProfileFile::SectionReader exeNames = file.ReadSection(u"EXENAME"_s);
    const ProfileFile::SectionReader downUrls = file.ReadSection(u"DOWNURL"_s);
    const ProfileFile::SectionReader showWebs = file.ReadSection(u"SHOWWEB"_s);
    const ProfileFile::SectionReader sites = file.ReadSection(u"SITE"_s);
    const ProfileFile::SectionReader pngUrls = file.ReadSection(u"PNG"_s);
    const ProfileFile::SectionReader times = file.ReadSection(u"TIME"_s);
    // The loop counts file positions, not games kept: if the game at position 2 is left out, the
    // one at position 3 is still read with key "3" but becomes the second in the list.
    for (int i = 1; i <= nSize; ++i) {
        const QString strKey = PositionKey(i);
        CNetGame game;
        game.m_nGameId = ReadNumber(ids, strKey);
        // Game 37 is kept only if the GameIcon folder lists 37.png. The check comes before the
        // other fields are read, so a left-out game costs one lookup.
        if (!icons.contains(GameIconName(game.m_nGameId)))
            continue;
        game.m_strIconPath = GameIconPath(strAppDir, game.m_nGameId);
        game.m_strTitle = ReadText(titles, strKey);
        game.m_strInfo = ReadText(infos, strKey);
        game.m_strExeName = ReadText(exeNames, strKey);
        game.m_strDownUrl = ReadText(downUrls, strKey);
        game.m_strShowWeb = ReadText(showWebs, strKey);
        game.m_strSite = ReadText(sites, strKey);
        game.m_strPngUrl = ReadText(pngUrls, strKey);
        game.m_nTime = ReadNumber(times, strKey);
        games.append(std::move(game));
    }
    return games;
}

// Keys follow the list's order, not the positions the games were read from. A text that was
// missing in the file was read as "NULL" and is stored as that here.
void WriteNetGames(ProfileFile& file, const CNetGameList& games) {
    for (qsizetype i = 0; i < games.size(); ++i) {
        const CNetGame& game = games[i];
        const QString strKey = PositionKey(i + 1);
        file.SetString(u"NETGAME"_s, strKey, QString::number(game.m_nGameId));
        file.SetString(u"TITLE"_s, strKey, game.m_strTitle);
        file.SetString(u"INFO"_s, strKey, game.m_strInfo);
        file.SetString(u"EXENAME"_s, strKey, game.m_strExeName);
        file.SetString(u"DOWNURL"_s, strKey, game.m_strDownUrl);
        file.SetString(u"SHOWWEB"_s, strKey, game.m_strShowWeb);
        file.SetString(u"SITE"_s, strKey, game.m_strSite);
        file.SetString(u"TIME"_s, strKey, QString::number(game.m_nTime));
        // Written for each game, though ReadNetGames does not read this section back.
        file.SetString(u"DIR"_s, strKey, game.m_strDir);
        file.SetString(u"PNG"_s, strKey, game.m_strPngUrl);
    }
    // SIZE bounds what ReadNetGames looks at, so position keys above it have no effect.
    file.SetString(u"NETGAME"_s, u"SIZE"_s, QString::number(games.size()));
}
