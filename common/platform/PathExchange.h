#pragma once

#include <QString>

// Swaps what two paths name, files or folders, in one step: no moment sees either path missing.
// Both must exist on the same file system. False when the system cannot do it.
bool ExchangePaths(const QString& strFirst, const QString& strSecond);
