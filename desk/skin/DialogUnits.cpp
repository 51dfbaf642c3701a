/*
 * Converts dialog units to pixels, dividing by 4 across and 8 down.
 */
#include "desk/skin/DialogUnits.h"

#include <cmath>

namespace {

// Computed in floating point to keep halves: 7 units at base 6 over 4 give 10.5, rounded to 11.
int Scale(int nUnits, int nBase, int nDivisor) {
    return int(std::lround(double(nUnits) * nBase / nDivisor));
}

} // namespace

QRect MapDialogRect(const QRect& rcUnits, const QSize& sizeBaseUnits) {
    return QRect(Scale(rcUnits.x(), sizeBaseUnits.width(), 4),
                 Scale(rcUnits.y(), sizeBaseUnits.height(), 8),
                 Scale(rcUnits.width(), sizeBaseUnits.width(), 4),
                 Scale(rcUnits.height(), sizeBaseUnits.height(), 8));
}
