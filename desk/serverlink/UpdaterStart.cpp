#include "desk/serverlink/UpdaterStart.h"

#include "common/platform/ProgramDirectory.h"
#include "common/platform/ShellOpen.h"

bool StartUpdaterProgram(const QString& strProgram, const QString& strParameter) {
    return ShellOpen(strProgram, QString(), {strParameter});
}

QString UpdaterProgramPath(const QString& strAppDir) {
    return strAppDir + QLatin1StringView("Jv_Update") + PROGRAM_SUFFIX;
}
