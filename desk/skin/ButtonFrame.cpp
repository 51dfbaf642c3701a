/*
 * Picks a strip frame by priority: pressed, unselected hover, selected toggle, then normal.
 */
#include "desk/skin/ButtonFrame.h"

int ChooseButtonFrame(bool bPressed, bool bHover, bool bToggle, bool bSelected) {
    if (bPressed)
        return 2;
    if (bHover && !bSelected)
        return 1;
    if (bToggle && bSelected)
        return 2;
    return 0;
}
