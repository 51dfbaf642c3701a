/*
 * Turns byte counts and elapsed seconds into the figures and texts of the download window, with KB
 * rounded down.
 */
#include "desk/download/DownloadFigures.h"

#include "common/net/DownloadShare.h"

CDownloadFigures MakeDownloadFigures(qint64 nReceived, qint64 nTotal, qint64 nHeld,
                                     qint64 nElapsedSeconds) {
    CDownloadFigures figures;
    figures.m_nPerMille = DownloadShare(nReceived, nTotal, 1000);
    figures.m_nTotalKb = nTotal > 0 ? nTotal >> 10 : 0;
    figures.m_nDownloadedKb = nReceived > 0 ? nReceived >> 10 : 0;
    // 5 MB received with 1 MB held leaves 4096 KB; over 8 seconds that is 512 KB/S.
    const qint64 nThisRunKb = nReceived > nHeld ? (nReceived - nHeld) >> 10 : 0;
    figures.m_nSpeed = nElapsedSeconds > 0 ? nThisRunKb / nElapsedSeconds : 0;
    return figures;
}

QString SpeedText(const CDownloadFigures& figures) {
    return QStringLiteral("速度： %1 KB/S  已完成 %2 ％")
        .arg(figures.m_nSpeed, 4)
        .arg(figures.m_nPerMille / 10, 2);
}

QString SizeText(const CDownloadFigures& figures) {
    return QStringLiteral("文件大小：%1 KB，已下载 %2 KB")
        .arg(figures.m_nTotalKb, 6)
        .arg(figures.m_nDownloadedKb, 6);
}

bool IsDownloadShownComplete(const CDownloadFigures& figures) {
    // 2050 of 3000 bytes already counts as complete, as both round down to 2 KB. A file below 1 KB
    // never does, its total being 0.
    return figures.m_nTotalKb != 0 && figures.m_nTotalKb == figures.m_nDownloadedKb;
}
