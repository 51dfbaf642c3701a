#pragma once

#include <QRect>
#include <QSize>

// Pixels per 4 horizontal and 8 vertical dialog units of a template in "MS Shell Dlg" 8 point.
inline constexpr QSize SHELL_DLG_BASE_UNITS(6, 13);

// A control rectangle of a dialog template in pixels. Position and size are converted one by
// one, each rounded to the nearest pixel with halves away from zero, as the templates' own system
// converts them.
QRect MapDialogRect(const QRect& rcUnits, const QSize& sizeBaseUnits = SHELL_DLG_BASE_UNITS);
