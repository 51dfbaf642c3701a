/*
 * Starts programs in two ways: StartProgram launches a separate process, while RestartAs replaces
 * the current one through execv.
 */
#include "common/platform/ProgramStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

bool StartProgram(const QString& strPath, const QStringList& args) {
    const QFileInfo program(strPath);
    if (!QDir::isAbsolutePath(strPath) || !program.isFile() || !program.isExecutable())
        return false;
    return QProcess::startDetached(program.filePath(), args, program.path());
}

void RestartAs(const QString& strPath) {
    const QByteArray path = QFile::encodeName(strPath);
    // The path is the only argument, so those of the current run are not passed on.
    char* const argv[] = {const_cast<char*>(path.constData()), nullptr};
    ::execv(path.constData(), argv);
}
