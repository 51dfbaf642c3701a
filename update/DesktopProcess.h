#pragma once

#include <QString>

// strProgramDir ends with "/".
QString DesktopProgramPath(const QString& strProgramDir);

// The first running desktop of this program directory, its file name compared without regard to
// case; -1 when there is none. Desktops of other users or installations are not seen.
qint64 FindDesktopProcess(const QString& strProgramDir);

// Ends that desktop and waits until it has gone, so that its files can be replaced.
void EndDesktopProcess(const QString& strProgramDir);
