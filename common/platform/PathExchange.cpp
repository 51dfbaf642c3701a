/*
 * Swaps two paths with a single renameat2 call; AT_FDCWD makes relative paths start at the working
 * folder.
 */
#include "common/platform/PathExchange.h"

#include <QFile>

#include <fcntl.h>
#include <stdio.h>

bool ExchangePaths(const QString& strFirst, const QString& strSecond) {
    return renameat2(AT_FDCWD, QFile::encodeName(strFirst).constData(), AT_FDCWD,
                     QFile::encodeName(strSecond).constData(), RENAME_EXCHANGE) == 0;
}
