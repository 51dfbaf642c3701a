#pragma once

#include <QtGlobal>

// How much of a download has arrived, in units of nScale (100 for percent, 1000 for per mille):
// received × nScale ÷ total, truncated, so that it reaches nScale only once everything has
// arrived; 0 while the total is unknown (0 or less). Sizes are 64-bit and never overflow.
qint64 DownloadShare(qint64 nReceived, qint64 nTotal, qint64 nScale);
