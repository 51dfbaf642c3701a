#pragma once

#include <QFont>

// Sizes of the skin's text in pixels, as its pictures are laid out at 96 dots per inch.
inline constexpr int SKIN_TEXT_PIXELS = 12;       // the 9-point dialog font and painted texts
inline constexpr int SKIN_SMALL_TEXT_PIXELS = 11; // the 8-point font of the small dialogs

// The skin's one face at normal weight: "宋体" where it is installed, else the first Chinese face
// that is.
QFont SkinFont(int nPixelSize = SKIN_TEXT_PIXELS);

// Starts finding the skin's face on a thread of the pool, so that the first window's first text
// finds the font configuration read and the font database filled: with Chinese text that is a
// good part of a start.
void WarmUpSkinFont();
