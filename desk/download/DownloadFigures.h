#pragma once

#include <QString>
#include <QtGlobal>

// What the download window shows of a transfer.
struct CDownloadFigures {
    qint64 m_nPerMille = 0; // 0 to 1000
    qint64 m_nTotalKb = 0;  // 0 while the size is unknown
    qint64 m_nDownloadedKb = 0;
    qint64 m_nSpeed = 0; // KB per second

    bool operator==(const CDownloadFigures&) const = default;
};

// nTotal below 1 means the size is unknown. nReceived counts the nHeld bytes a resumed download
// kept from before; the speed counts only the rest, over nElapsedSeconds, the whole seconds of the
// wall clock since the start, and stays 0 until one has passed.
CDownloadFigures MakeDownloadFigures(qint64 nReceived, qint64 nTotal, qint64 nHeld,
                                     qint64 nElapsedSeconds);

QString SpeedText(const CDownloadFigures& figures);
QString SizeText(const CDownloadFigures& figures);

// The figures stop changing once the whole KB of a known size have arrived.
bool IsDownloadShownComplete(const CDownloadFigures& figures);
