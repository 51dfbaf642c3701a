#pragma once

#include <QtGlobal>

// The progress bar's position for a download: received × 100 ÷ total, truncated, so that it shows
// 100 only once everything has arrived; 0 while the total is unknown (0 or less).
int DownloadPercent(qint64 nReceived, qint64 nTotal);
