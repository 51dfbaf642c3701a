#pragma once

#include "common/ini/ProfileFile.h"

#include <QString>

// "GAMEDIR" of gamecfg.dat: the executable the user chose for a game, keyed by the game id. No
// catalog rewrite touches it, so the path survives every synchronisation.
QString ReadProgramPath(const ProfileFile& gameCfg, int nGameId, const QString& strDefault,
                        int nSize = PROFILE_BUFFER_SIZE);
QString ReadProgramPath(const QString& strAppDir, int nGameId, const QString& strDefault,
                        int nSize = PROFILE_BUFFER_SIZE);
bool WriteProgramPath(const QString& strAppDir, int nGameId, const QString& strPath);
