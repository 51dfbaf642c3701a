/*
 * Turns byte counts into a whole percentage with integer arithmetic alone.
 */
#include "update/DownloadProgress.h"

#include <QtNumeric>

#include <algorithm>

int DownloadPercent(qint64 nReceived, qint64 nTotal) {
    if (nTotal <= 0 || nReceived <= 0)
        return 0;
    if (nReceived >= nTotal)
        return 100;
    qint64 nScaled = 0;
    // 199 of 200 gives 19900 / 200 = 99. If the product overflows, the divisor is total / 100
    // rounded down, which can lift the quotient to 100 too early, hence the cap at 99.
    if (!qMulOverflow(nReceived, qint64(100), &nScaled))
        return int(nScaled / nTotal);
    // Sizes beyond what received × 100 can hold.
    return int(std::min<qint64>(99, nReceived / (nTotal / 100)));
}
