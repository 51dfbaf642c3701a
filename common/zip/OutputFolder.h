#pragma once

#include "common/platform/UniqueFd.h"

#include <QString>
#include <QStringList>

// Opens the base folder (creating it, one level, when missing) and then each folder below it from
// the top down, creating those that are missing. A link below the base folder is never followed.
// Invalid when a folder cannot be created or opened.
UniqueFd EnsureFolder(const QString& strBaseFolder, const QStringList& folders);
