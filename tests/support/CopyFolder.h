#pragma once

#include <QString>

// Copies every file below strFrom to the same place below strTo, replacing what is there.
void CopyFolder(const QString& strFrom, const QString& strTo);
