#pragma once

#include <QByteArray>

// Where a report request ends in the bytes received so far: its size up to and with its two zero
// bytes; 0 while more is to come; -1 once it cannot end within nMaxBytes.
qsizetype ReportRequestEnd(const QByteArray& received, qsizetype nMaxBytes);
