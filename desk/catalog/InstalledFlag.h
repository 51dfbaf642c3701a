#pragma once

#include "desk/catalog/ToolFile.h"

#include <QString>

// Sets "INSTALLED" of one entry without rewriting the file. The key is the entry's own position
// in the file, found by its id as the loaders find it, so entries a loader left out never shift
// it. False when the file holds no such entry or could not be written.
bool PatchInstalled(const QString& strPath, ToolFileKind kind, int nId, bool bInstalled);
