#pragma once

#include "common/ini/ProfileFile.h"
#include "desk/catalog/CNetGame.h"

#include <QString>

// The games of gamecfg.dat in file order, leaving out those whose icon file is missing. Their
// entry lists are not loaded here.
CNetGameList ReadNetGames(const ProfileFile& file, const QString& strAppDir);

// The position-keyed sections of gamecfg.dat; "GAMEDIR" and keys above the new size stay.
void WriteNetGames(ProfileFile& file, const CNetGameList& games);
