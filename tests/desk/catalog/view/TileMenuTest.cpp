/*
 * Checks which context menu entries a desk tile offers, by comparing the command numbers of
 * TileMenuItems with a table and then the texts of two menus. Commands are compared as ordered
 * lists, so an entry that changes place fails as well as one that is missing.
 */
#include "desk/catalog/view/TileMenu.h"

#include <gtest/gtest.h>

namespace {

struct CMenuCase {
    const char* pszName;
    bool bRunnable;
    int nId;
    int nType;
    QList<int> expected;
};

// The near misses matter most: 311 ends in 11 just like 123411, yet it gets 1255 where the fixed
// entry gets 1244, and 123455 gets no menu although 77 with the same type 187 gets five entries.
const CMenuCase MENU_CASES[] = {
    {"game tile", false, 1234, 0, {}},
    {"start-game entry", true, 123411, 191, {1234, 1238, 1236, 1244, 1237}},
    {"download-game entry", true, 123422, 189, {1234}},
    {"site entry", true, 123433, 189, {1234}},
    {"info entry", true, 123444, 189, {1234}},
    {"other fixed remainder", true, 123455, 187, {}},
    {"small popup", true, 77, 188, {1234}},
    {"link", true, 77, 189, {1234}},
    {"large popup", true, 77, 190, {1234}},
    {"program", true, 77, 187, {1234, 1238, 1236, 1255, 1237}},
    {"general tool ending in 11", true, 311, 192, {1234, 1238, 1236, 1255, 1237}},
    {"id 100000 is no fixed entry", true, 100000, 187, {1234, 1238, 1236, 1255, 1237}},
};

TEST(TileMenuTest, ItemsFollowTheTileKind) {
    for (const CMenuCase& c : MENU_CASES) {
        QList<int> commands;
        for (const CTileMenuItem& item : TileMenuItems(c.bRunnable, c.nId, c.nType))
            commands.append(item.m_nCommand);
        EXPECT_EQ(commands, c.expected) << c.pszName;
    }
}

TEST(TileMenuTest, ItemsCarryTheSystemTexts) {
    const QList<CTileMenuItem> expected = {
        {1234, QStringLiteral("运行")},     {1238, QStringLiteral("应用说明")},
        {1236, QStringLiteral("打开目录")}, {1244, QStringLiteral("设置目录")},
        {1237, QStringLiteral("删除")},
    };
    EXPECT_EQ(TileMenuItems(true, 123411, 191), expected);
    EXPECT_EQ(TileMenuItems(true, 77, 187)[3].m_strText, QStringLiteral("应用反馈"));
}

} // namespace
