/*
 * Appends the updater's file name and platform suffix to the program directory, and starts a
 * program with exactly one argument.
 */
#include "desk/serverlink/UpdaterStart.h"

#include "common/platform/ProgramDirectory.h"
#include "common/platform/ProgramStart.h"

bool StartUpdaterProgram(const QString& strProgram, const QString& strParameter) {
    return StartProgram(strProgram, {strParameter});
}

QString UpdaterProgramPath(const QString& strAppDir) {
    return strAppDir + QLatin1StringView("Jv_Update") + PROGRAM_SUFFIX;
}
