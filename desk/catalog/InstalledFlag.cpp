/*
 * Sets one entry's flag within a single ProfileFile::Edit, so the position is looked up in the
 * same content that is changed. Position 0 means the id was not found: nothing is set, and the
 * result is false whatever Edit returns.
 */
#include "desk/catalog/InstalledFlag.h"

#include "desk/catalog/CatalogColumns.h"

using namespace Qt::StringLiterals;

bool PatchInstalled(const QString& strPath, ToolFileKind kind, int nId, bool bInstalled) {
    bool bFound = false;
    const bool bSaved = ProfileFile::Edit(strPath, [&](ProfileFile& file) {
        const int nPosition = FindToolPosition(file, kind, nId);
        if (nPosition == 0)
            return;
        bFound = true;
        file.SetString(u"INSTALLED"_s, PositionKey(nPosition), FlagText(bInstalled));
    });
    return bFound && bSaved;
}
