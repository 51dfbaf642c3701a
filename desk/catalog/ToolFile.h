#pragma once

#include "common/ini/ProfileFile.h"
#include "desk/catalog/CGameTool.h"

#include <QString>

// The three kinds of file that hold a tool list; each has its own index section and columns.
enum class ToolFileKind {
    GameTools,   // GameTool/<gameid>.dat
    NormalTools, // Normalcfg.dat
    MyList,      // Usedcfg.dat
};

QString ToolIndexSection(ToolFileKind kind);

// Types 187 to 192; every loader leaves out the others.
bool IsLoadableType(int nType);

// The loadable entries in file order, with their folder and icon computed. Entries of a game file
// get neither their game id nor "GAMEDIR": the caller knows the game.
CGameToolList ReadToolFile(const ProfileFile& file, ToolFileKind kind, const QString& strAppDir);

// Rewrites the position-keyed sections; other sections and keys above the new size stay.
void WriteToolFile(ProfileFile& file, ToolFileKind kind, const CGameToolList& tools);

// The 1-based position of the first loadable entry with that id, or 0: where its own keys are.
int FindToolPosition(const ProfileFile& file, ToolFileKind kind, int nId);
