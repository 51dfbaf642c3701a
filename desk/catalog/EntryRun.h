#pragma once

#include "desk/catalog/CGameTool.h"
#include "desk/catalog/CNetGame.h"

#include <QString>

#include <optional>

// How an entry runs, by its type and, for programs, by its id's last two digits.
enum class EntryRunKind {
    SmallPopup,  // 188
    BigPopup,    // 190
    Link,        // 189
    LaunchGame,  // id ending in 11: the game's program path
    OpenAddress, // id ending in 22, 33 or 44
    ToolProgram, // the tool's own program, or its download
};
EntryRunKind RunKindOf(const CGameTool& entry);

// A game's own "启动游戏" entry, whose program path belongs to the game.
bool IsLaunchEntry(int nId);

// The caption of an entry's web popup: its game's title first when the game is known.
QString PopupCaption(const std::optional<CNetGame>& game, const CGameTool& entry);

// Web entries open only these: an http or https address with a host.
bool IsWebAddress(const QString& strAddress);
