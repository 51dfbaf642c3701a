#pragma once

#include "desk/catalog/CGameTool.h"

#include <optional>

class CCatalog;

// The record an entry that was just run adds to the My list, or none: a game's "下载游戏" entry
// with an id above 1000000, an entry the list already holds, or one found neither among the
// general tools nor in pOpenEntries (the entries of the game open in the online view, if any).
// A game's "启动游戏" entry above 1000000 takes its game's title.
std::optional<CGameTool> MyListRecord(const CCatalog& catalog, const CGameToolList* pOpenEntries,
                                      int nId);
