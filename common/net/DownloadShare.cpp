/*
 * Scales received bytes to nScale in integers, dividing first where multiplying would overflow.
 */
#include "common/net/DownloadShare.h"

#include <QtNumeric>

#include <algorithm>

qint64 DownloadShare(qint64 nReceived, qint64 nTotal, qint64 nScale) {
    if (nTotal <= 0 || nReceived <= 0)
        return 0;
    if (nReceived >= nTotal)
        return nScale;
    // 999 of 1000 bytes in percent: 99900 / 1000 = 99.
    qint64 nScaled = 0;
    if (!qMulOverflow(nReceived, nScale, &nScaled))
        return nScaled / nTotal;
    // Sizes beyond what received × nScale can hold.
    return std::min(nScale - 1, nReceived / (nTotal / nScale));
}
