/*
 * Works out pages and grid cells from plain numbers, without any state; pages and positions count
 * from 1, cell indexes from 0.
 */
#include "desk/catalog/view/TilePaging.h"

namespace {

constexpr int GRID_LEFT = 1;
constexpr int GRID_TOP = 5;
constexpr int ROW_STEP = 71;

} // namespace

int PageCount(int nTiles) {
    // Rounds up: 20 tiles give 19 / 20 + 1 = 1 page, 21 give 2.
    return nTiles > 0 ? (nTiles - 1) / TILES_PER_PAGE + 1 : 0;
}

bool IsOnPage(int nPosition, int nPage) {
    return (nPage - 1) * TILES_PER_PAGE < nPosition && nPosition <= nPage * TILES_PER_PAGE;
}

QPoint TileCell(int nIndex) {
    const int nCell = nIndex % TILES_PER_PAGE;
    // Index 26 is cell 6, so column 2 of row 1: x = 153, y = 76.
    return {GRID_LEFT + TILE_W * (nCell % GRID_COLUMNS),
            GRID_TOP + ROW_STEP * (nCell / GRID_COLUMNS)};
}

int TurnedPage(int nPage, int nCode, int nTiles) {
    if (nCode == PAGE_FIRST)
        return 1;
    const int nPages = PageCount(nTiles);
    if (nPages == 0)
        return nPage;
    switch (nCode) {
    case PAGE_PREVIOUS:
        return nPage > 1 ? nPage - 1 : nPage;
    case PAGE_NEXT:
        return nPage < nPages ? nPage + 1 : nPage;
    case PAGE_LAST:
        return nPages;
    default:
        return nPage;
    }
}
