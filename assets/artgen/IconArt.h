#pragma once

#include <QImage>

// The application's icon: a gamepad on a blue rounded square, at any square size.
QImage AppIcon(int nSize);

// The updater's icon: circling arrows on the same square.
QImage UpdaterIcon(int nSize);

// 32 × 32 default icons of catalog entries: links, programs, and the game download entry.
QImage DefaultLinkIcon();
QImage DefaultProgramIcon();
QImage DefaultDownloadIcon();

// 10 × 12 marker left of the caption label.
QImage CaptionMarker();

// 176 × 44: four 44 × 44 frames around a tile's icon (normal, hover, selected, dimmed).
QImage TileFrame();
