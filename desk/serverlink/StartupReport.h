#pragma once

#include <QDateTime>
#include <QString>

class ReportConnection;

// The read length of "firststart", terminator included.
inline constexpr int FIRSTSTART_READ_SIZE = 120;

// The first step of every server-link run: the start-up report with the first-start flag of
// usercfg.dat. True when the server answered, which acknowledges the report. strAppDir ends
// with "/".
bool SendStartupReport(const QString& strAppDir, ReportConnection& connection,
                       const QDateTime& now);
