#pragma once

// Frame of a button strip to draw: 0 normal, 1 hover, 2 pressed or selected; frame 3 is never
// drawn. Hover gives way to the selected mark, so a selected tab keeps frame 2 under the pointer.
int ChooseButtonFrame(bool bPressed, bool bHover, bool bToggle, bool bSelected);
