#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <functional>

// The four frames of a button strip, in their order in the strip.
enum class EButtonState { Normal, Hover, Pressed, Disabled };

using FrameDrawer = std::function<void(QPainter& painter, const QRectF& rcFrame, EButtonState)>;

// Draws the four frames side by side; each frame is painted with its own origin and clip.
QImage MakeStrip(QSize frame, const FrameDrawer& drawFrame);
