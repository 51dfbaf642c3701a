/*
 * Builds the desktop's path in a program directory and finds or ends the process running from
 * there, matched by file name and directory together.
 */
#include "update/DesktopProcess.h"

#include "common/platform/ProcessControl.h"
#include "common/platform/ProgramDirectory.h"

namespace {

const QString DESKTOP_FILE_NAME = QStringLiteral("Jovra_desk") + PROGRAM_SUFFIX;

} // namespace

QString DesktopProgramPath(const QString& strProgramDir) {
    return strProgramDir + DESKTOP_FILE_NAME;
}

qint64 FindDesktopProcess(const QString& strProgramDir) {
    return FindProcessByName(DESKTOP_FILE_NAME, strProgramDir, Qt::CaseInsensitive);
}

void EndDesktopProcess(const QString& strProgramDir) {
    const qint64 nPid = FindDesktopProcess(strProgramDir);
    // A pid of -1 means no desktop is running and must not be passed on as a target.
    if (nPid > 0)
        TerminateProcess(nPid);
}
