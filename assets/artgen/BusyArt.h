#pragma once

#include <QImage>
#include <QPoint>

// Where the splash draws its spinner over the background.
inline constexpr QPoint kSpinnerOrigin{17, 18};

// 230 × 98 background of the busy splash; its text is drawn by the splash itself.
QImage BusyBackground();

// 500 × 50: ten 50 × 50 frames of a turning ring of dots, each on the background it covers.
QImage BusySpinner(const QImage& background);
