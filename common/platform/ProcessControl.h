#pragma once

#include <QString>

#include <chrono>

// The program file a process was started from, or empty when it cannot be read. A file removed
// or replaced since the start still gives its original path.
QString ProcessProgramPath(qint64 nPid);

// The lowest process id of the current user whose program file is named strFileName and lies
// directly in strProgramDir; -1 when there is none. Programs of other installations are not seen.
qint64 FindProcessByName(const QString& strFileName, const QString& strProgramDir,
                         Qt::CaseSensitivity caseSensitivity);

// Asks the process to end (SIGTERM) and kills it (SIGKILL) when it is still there after the
// grace period. True when it has ended; an exit code cannot be given to another process here.
bool TerminateProcess(qint64 nPid,
                      std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
