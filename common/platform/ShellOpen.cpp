#include "common/platform/ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

bool OpenWebAddress(const QString& strAddress) {
    const QUrl url(strAddress);
    const QString strScheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (strScheme != u"http" && strScheme != u"https"))
        return false;
    return QDesktopServices::openUrl(url);
}

bool StartProgram(const QFileInfo& program, const QString& strWorkingDir, const QStringList& args) {
    const QString strFolder = strWorkingDir.isEmpty() ? program.path() : strWorkingDir;
    return QProcess::startDetached(program.filePath(), args, strFolder);
}

} // namespace

bool ShellOpen(const QString& strTarget, const QString& strWorkingDir, const QStringList& args) {
    if (!QDir::isAbsolutePath(strTarget))
        return OpenWebAddress(strTarget);
    const QFileInfo target(strTarget);
    if (target.isDir())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(target.filePath()));
    if (target.isFile() && target.isExecutable())
        return StartProgram(target, strWorkingDir, args);
    return false;
}
