#include "desk/catalog/NetGameFile.h"

#include "desk/catalog/CatalogColumns.h"
#include "desk/catalog/CatalogPaths.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

CNetGameList ReadNetGames(const ProfileFile& file, const QString& strAppDir) {
    CNetGameList games;
    const int nSize = ReadNumber(file, u"NETGAME"_s, u"SIZE"_s);
    for (int i = 1; i <= nSize; ++i) {
        const QString strKey = PositionKey(i);
        CNetGame game;
        game.m_nGameId = ReadNumber(file, u"NETGAME"_s, strKey);
        game.m_strIconPath = GameIconPath(strAppDir, game.m_nGameId);
        if (!QFileInfo::exists(game.m_strIconPath))
            continue;
        game.m_strTitle = ReadText(file, u"TITLE"_s, strKey);
        game.m_strInfo = ReadText(file, u"INFO"_s, strKey);
        game.m_strExeName = ReadText(file, u"EXENAME"_s, strKey);
        game.m_strDownUrl = ReadText(file, u"DOWNURL"_s, strKey);
        game.m_strShowWeb = ReadText(file, u"SHOWWEB"_s, strKey);
        game.m_strSite = ReadText(file, u"SITE"_s, strKey);
        game.m_strPngUrl = ReadText(file, u"PNG"_s, strKey);
        game.m_nTime = ReadNumber(file, u"TIME"_s, strKey);
        games.append(std::move(game));
    }
    return games;
}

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
        file.SetString(u"DIR"_s, strKey, game.m_strDir);
        file.SetString(u"PNG"_s, strKey, game.m_strPngUrl);
    }
    file.SetString(u"NETGAME"_s, u"SIZE"_s, QString::number(games.size()));
}
