#pragma once

#include "desk/catalog/CNetGame.h"

#include <QString>

// The four entries every game shows before its tools: "启动游戏", "下载游戏", "官方网站" and
// "资料专区", with the ids game id × 100 + 11, 22, 33 and 44. "启动游戏" shows the game's icon once
// the game has a program path.
CGameToolList FixedEntries(const QString& strAppDir, const CNetGame& game, bool bHasProgramPath);

// The game's tool file: types 191 and 192 first, then 187 to 190, each group in file order.
CGameToolList ReadGameTools(const QString& strAppDir, const CNetGame& game);

// The fixed entries followed by the game's tools, which are read from its file when the game holds
// none yet.
void LoadGameEntries(const QString& strAppDir, CNetGame& game);
