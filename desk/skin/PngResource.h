#pragma once

#include "desk/resources/StartPixels.h"

#include <QImage>
#include <QRect>

#include <span>

// A numbered PNG of the programs' compiled-in skin (":/png/<id>.png"); a null image when there is
// none. On a screen with a device pixel ratio above 1 it is the picture drawn at twice the size
// (":/png/<id>@2x.png"), whose device pixel ratio of 2 keeps its logical size.
QImage LoadPngResource(int nId);

// A PNG file or resource read as PNG; a null image when it is none. Saying so spares the image
// reader loading every image format plugin to ask them first.
QImage ReadPng(const QString& strPath);

// From now on LoadPngResource hands out these pictures as they are, on a screen of device pixel
// ratio 1, instead of decoding their PNGs. They must live as long as the program.
void UseSkinPixels(std::span<const CSkinPixels> pixels);

// The rectangle of the picture's own pixels that shows this rectangle of its logical pixels, for
// drawing a part of a picture that may be the one at twice the size.
QRect PixelRect(const QImage& image, const QRect& rcLogical);
