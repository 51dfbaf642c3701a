#pragma once

#include "common/ini/ProfileFile.h"
#include "desk/catalog/CNetGame.h"

#include <QString>

// The four entries every game shows before its tools: "启动游戏", "下载游戏", "官方网站" and
// "资料专区", with the ids game id × 100 + 11, 22, 33 and 44. "启动游戏" shows the game's icon once
// the game has a program path.
CGameToolList FixedEntries(const QString& strAppDir, const CNetGame& game, bool bHasProgramPath);

// The game's tool file: types 191 and 192 first, then 187 to 190, each group in file order.
CGameToolList ReadGameTools(const QString& strAppDir, const CNetGame& game);

// Gives every game new lists: its tools, and the fixed entries followed by the same tools. Each
// game reads a file of its own, so a large catalog spreads the games over the processor's cores.
void LoadGameEntries(const QString& strAppDir, const ProfileFile& gameCfg, CNetGameList& games);
