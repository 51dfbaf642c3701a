#include "common/platform/ProgramStart.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

bool StartProgram(const QString& strPath, const QStringList& args) {
    const QFileInfo program(strPath);
    if (!QDir::isAbsolutePath(strPath) || !program.isFile() || !program.isExecutable())
        return false;
    return QProcess::startDetached(program.filePath(), args, program.path());
}
