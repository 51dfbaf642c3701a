#pragma once

#include <QString>

// Gives the regular file at strPath, a link not followed, an execute bit beside each of its read
// bits and the owner's in any case, unless it has one already. True when a program there can
// then be started.
bool MakeExecutable(const QString& strPath);
