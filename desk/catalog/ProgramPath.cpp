/*
 * Keeps one program path per game id in a section of gamecfg.dat. The reading overload that takes
 * a folder builds the ProfileFile on each call, so a caller with many games does better to load it
 * once.
 */
#include "desk/catalog/ProgramPath.h"

#include "common/ini/ProfileFunctions.h"
#include "desk/catalog/CatalogPaths.h"

using namespace Qt::StringLiterals;

QString ReadProgramPath(const ProfileFile& gameCfg, int nGameId, const QString& strDefault,
                        int nSize) {
    return gameCfg.GetString(u"GAMEDIR"_s, QString::number(nGameId), strDefault, nSize);
}

QString ReadProgramPath(const QString& strAppDir, int nGameId, const QString& strDefault,
                        int nSize) {
    return ReadProgramPath(ProfileFile(GameCfgPath(strAppDir)), nGameId, strDefault, nSize);
}

bool WriteProgramPath(const QString& strAppDir, int nGameId, const QString& strPath) {
    return WriteProfileString(GameCfgPath(strAppDir), u"GAMEDIR"_s, QString::number(nGameId),
                              strPath);
}
