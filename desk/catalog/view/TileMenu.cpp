#include "desk/catalog/view/TileMenu.h"

namespace {

// Ids above this are a game's fixed entries, told apart by their last two digits.
constexpr int FIXED_ENTRY_ID_FLOOR = 100000;
constexpr int START_GAME_ENTRY = 11;

CTileMenuItem Item(int nCommand, const char16_t* pszText) {
    return {nCommand, QString::fromUtf16(pszText)};
}

CTileMenuItem Run() {
    return Item(TILE_CMD_RUN, u"运行");
}

} // namespace

QList<CTileMenuItem> TileMenuItems(bool bRunnable, int nId, int nType) {
    if (!bRunnable)
        return {};
    if (nId > FIXED_ENTRY_ID_FLOOR) {
        switch (nId % 100) {
        case START_GAME_ENTRY:
            return {Run(), Item(TILE_CMD_INTRO, u"应用说明"),
                    Item(TILE_CMD_OPEN_FOLDER, u"打开目录"),
                    Item(TILE_CMD_SET_PROGRAM, u"设置目录"), Item(TILE_CMD_DELETE, u"删除")};
        case 22:
        case 33:
        case 44:
            return {Run()};
        default:
            return {};
        }
    }
    // Web popups and links have nothing to open, explain or uninstall.
    if (nType == 188 || nType == 189 || nType == 190)
        return {Run()};
    return {Run(), Item(TILE_CMD_INTRO, u"应用说明"), Item(TILE_CMD_OPEN_FOLDER, u"打开目录"),
            Item(TILE_CMD_FEEDBACK, u"应用反馈"), Item(TILE_CMD_DELETE, u"删除")};
}
