/*
 * Holds the main window's button layout as a constant table and hands it out as a read-only view.
 * Each row ties a command id to its picture strip, its place and its starting state, so moving a
 * button means editing its row only.
 */
#include "desk/shell/MainLayout.h"

#include "desk/shell/MainControls.h"

#include <array>

namespace {

// The size must match the rows: with fewer rows the rest would be filled with id 0 and empty
// rectangles, and more would not compile. Only the tabs and page buttons are toggles, which lets
// them keep the selected frame.
constexpr std::array<CMainButtonPlace, 21> MAIN_BUTTONS{{
    {IDC_FORUM, 158, QRect(230, 504, 72, 20), false, false, nullptr},
    {IDC_MAIN_MENU, 154, QRect(237, 9, 20, 20), false, false, u"主菜单"},
    {IDC_MINIMIZE, 130, QRect(265, 9, 20, 20), false, false, u"最小化"},
    {IDC_CLOSE, 131, QRect(285, 9, 20, 20), false, false, u"关闭"},
    {IDC_TAB_MY, 134, QRect(2, 32, 110, 41), true, false, nullptr},
    {IDC_TAB_NET, 133, QRect(104, 32, 110, 41), true, false, nullptr},
    {IDC_TAB_TOOL, 132, QRect(206, 32, 110, 41), true, false, nullptr},
    {IDC_TUTORIAL, 178, QRect(210, 9, 20, 20), false, false, u"使用教程"},
    // Shown when a tab needs them.
    {IDC_MANAGE, 138, QRect(250, 76, 50, 20), false, true, nullptr},
    {IDC_DELETE_ALL, 175, QRect(172, 76, 70, 20), false, true, nullptr},
    // First and previous, and next and last, overlap by 2 and 4 pixels on purpose.
    {IDC_PAGE_1, 168, QRect(71, 471, 24, 24), true, false, nullptr},
    {IDC_PAGE_1 + 1, 168, QRect(95, 471, 24, 24), true, false, nullptr},
    {IDC_PAGE_1 + 2, 168, QRect(119, 471, 24, 24), true, false, nullptr},
    {IDC_PAGE_1 + 3, 168, QRect(143, 471, 24, 24), true, false, nullptr},
    {IDC_PAGE_1 + 4, 168, QRect(167, 471, 24, 24), true, false, nullptr},
    {IDC_PAGE_1 + 5, 168, QRect(191, 471, 24, 24), true, false, nullptr},
    {IDC_PAGE_7, 168, QRect(215, 471, 24, 24), true, false, nullptr},
    {IDC_FIRST_PAGE, 169, QRect(22, 471, 24, 24), false, false, nullptr},
    {IDC_PREVIOUS_PAGE, 170, QRect(44, 471, 24, 24), false, false, nullptr},
    {IDC_NEXT_PAGE, 171, QRect(243, 471, 24, 24), false, false, nullptr},
    {IDC_LAST_PAGE, 172, QRect(263, 471, 24, 24), false, false, nullptr},
}};

} // namespace

// The span points into static storage, so callers may keep it.
std::span<const CMainButtonPlace> MainButtonPlaces() {
    return MAIN_BUTTONS;
}
