#include "server/listen/ReportFrame.h"

qsizetype ReportRequestEnd(const QByteArray& received, qsizetype nMaxBytes) {
    const qsizetype nEnd = received.indexOf(QByteArrayView("\0\0", 2));
    if (nEnd >= 0 && nEnd + 2 <= nMaxBytes)
        return nEnd + 2;
    return received.size() > nMaxBytes ? -1 : 0;
}
