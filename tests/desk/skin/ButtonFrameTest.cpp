/*
 * Checks as a table how four button states choose one frame number, with no widget involved.
 */
#include "desk/skin/ButtonFrame.h"

#include <gtest/gtest.h>

TEST(ButtonFrameTest, ChoosesFrameByState) {
    struct Case {
        const char* pszName;
        bool bPressed, bHover, bToggle, bSelected;
        int nFrame;
    };
    // The first match decides: pressed gives 2, a selected toggle gives 2 even under the pointer,
    // hover gives 1, and anything else 0. Selection without toggle has no effect.
    const Case cases[] = {
        {"normal", false, false, false, false, 0},
        {"hover", false, true, false, false, 1},
        {"pressed", true, false, false, false, 2},
        {"pressed under the pointer", true, true, false, false, 2},
        {"pressed selected toggle", true, true, true, true, 2},
        {"toggle unselected", false, false, true, false, 0},
        {"toggle unselected hovered", false, true, true, false, 1},
        {"toggle selected", false, false, true, true, 2},
        {"toggle selected hovered", false, true, true, true, 2},
        {"selected without toggle", false, false, false, true, 0},
        {"selected without toggle hovered", false, true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ChooseButtonFrame(c.bPressed, c.bHover, c.bToggle, c.bSelected), c.nFrame);
    }
}
