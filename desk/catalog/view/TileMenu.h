#pragma once

#include <QList>
#include <QString>

// Commands of a tile, from its context menu and its delete button.
inline constexpr int TILE_CMD_RUN = 1234;
inline constexpr int TILE_CMD_OPEN_FOLDER = 1236;
inline constexpr int TILE_CMD_DELETE = 1237;
inline constexpr int TILE_CMD_INTRO = 1238;
inline constexpr int TILE_CMD_SET_PROGRAM = 1244;
inline constexpr int TILE_CMD_FEEDBACK = 1255;
inline constexpr int TILE_DELETE_BUTTON = 1006;

struct CTileMenuItem {
    int m_nCommand;
    QString m_strText;
    bool operator==(const CTileMenuItem&) const = default;
};

// The context menu of a tile, in order; a game tile and some fixed entries have none.
QList<CTileMenuItem> TileMenuItems(bool bRunnable, int nId, int nType);
