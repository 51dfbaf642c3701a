#pragma once

#include <QImage>

// A numbered PNG of the programs' compiled-in skin (":/png/<id>.png"); a null image when there is
// none.
QImage LoadPngResource(int nId);
