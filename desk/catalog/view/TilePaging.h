#pragma once

#include <QPoint>

inline constexpr int TILE_W = 76;
inline constexpr int TILE_H = 68;
inline constexpr int TILES_PER_PAGE = 20;
inline constexpr int GRID_COLUMNS = 4;

// Paging codes of the first, previous, next and last buttons.
inline constexpr int PAGE_FIRST = 10;
inline constexpr int PAGE_PREVIOUS = 20;
inline constexpr int PAGE_NEXT = 30;
inline constexpr int PAGE_LAST = 40;

// Number of pages of a list of nTiles tiles; an empty list has none.
int PageCount(int nTiles);

// Whether the tile at 1-based list position nPosition belongs to page nPage.
bool IsOnPage(int nPosition, int nPage);

// Top-left corner of the cell that the tile at 0-based list index nIndex takes: every page fills
// the same 20 cells row by row, four to a row.
QPoint TileCell(int nIndex);

// The page after a paging code. On an empty list only the first-page code changes the page.
int TurnedPage(int nPage, int nCode, int nTiles);
