#pragma once

#include <QImage>

// 310 × 528 background of the main window: title band, tab row, caption band, view area, pager
// row with the page numbers under the see-through page buttons, and the footer.
QImage MainWindowBackground();
