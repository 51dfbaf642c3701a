/*
 * Cuts the running program's path after its last slash; an unreadable path gives an empty result.
 */
#include "common/platform/ProgramDirectory.h"

#include "common/platform/ProcessControl.h"

#include <QCoreApplication>

QString ProgramDirectory() {
    const QString strProgram = ProcessProgramPath(QCoreApplication::applicationPid());
    return strProgram.left(strProgram.lastIndexOf(u'/') + 1);
}
