#pragma once

#include <QFont>

// Sizes of the skin's text in pixels, as its pictures are laid out at 96 dots per inch.
inline constexpr int SKIN_TEXT_PIXELS = 12;       // the 9-point dialog font and painted texts
inline constexpr int SKIN_SMALL_TEXT_PIXELS = 11; // the 8-point font of the small dialogs

// The skin's one face at normal weight: "宋体" where it is installed, else the first of the other
// Chinese faces it knows that is, else what the font database substitutes for them. The first call
// waits for the font configuration and reads which faces are installed.
QFont SkinFont(int nPixelSize = SKIN_TEXT_PIXELS);
