/*
 * Sorts a target by its form: an absolute path must be an existing folder, anything else must be a
 * full web address.
 */
#include "common/platform/ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

bool OpenWebAddress(const QString& strAddress) {
    const QUrl url(strAddress);
    const QString strScheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (strScheme != u"http" && strScheme != u"https"))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace

bool ShellOpen(const QString& strTarget) {
    if (!QDir::isAbsolutePath(strTarget))
        return OpenWebAddress(strTarget);
    const QFileInfo target(strTarget);
    if (target.isDir())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(target.filePath()));
    return false;
}
