#pragma once

#include <QImage>
#include <QSize>

inline constexpr QSize PROGRESS_BAR_SIZE(308, 23);

// The download window's bar at nPerMille (0 to 1000): a grey track, and over its left part a blue
// bar whose upper and lower halves have gradients of their own.
QImage ProgressBarImage(qint64 nPerMille);
