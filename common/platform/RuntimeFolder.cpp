/*
 * Asks Qt for the user's runtime location and falls back to the temporary folder.
 */
#include "common/platform/RuntimeFolder.h"

#include <QDir>
#include <QStandardPaths>

QString UserRuntimeFolder() {
    const QString strFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return strFolder.isEmpty() ? QDir::tempPath() : strFolder;
}
