/*
 * Takes the local file name of a package from its address and refuses names that could lead
 * elsewhere.
 */
#include "update/PackageName.h"

QString PackageFileName(const QString& strUrl) {
    const qsizetype nSlash = strUrl.lastIndexOf(u'/');
    if (nSlash < 0)
        return {};
    // "pkg/a.zip" gives "a.zip", while "pkg/" leaves an empty name and is refused below.
    const QString strName = strUrl.mid(nSlash + 1);
    if (strName.isEmpty() || strName == u"." || strName == u".." || strName.contains(u'\\'))
        return {};
    return strName;
}
