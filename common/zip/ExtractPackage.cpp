/*
 * Unpacks an archive entry by entry into a target folder. The paths are checked and the target's
 * parent is created before the archive is opened; the reader then gets its base folder and mode
 * source before the first extraction. The first result other than ZR_OK ends the work and is
 * passed on.
 */
#include "common/zip/ExtractPackage.h"

#include "common/zip/FolderPath.h"
#include "common/zip/ZipReader.h"

#include <QFileInfo>

namespace {
// With bStripTop, "top/a/b" becomes "a/b", "top/" becomes empty, and a name without "/" stays as
// it is.
QString RelativeName(const QString& strName, bool bStripTop) {
    if (!bStripTop)
        return strName;
    const qsizetype nSlash = strName.indexOf(u'/');
    return nSlash < 0 ? strName : strName.mid(nSlash + 1);
}
} // namespace

bool ExtractPackage(const QString& strPackage, const QString& strTarget, bool bStripTop,
                    const ZipNameDecoder& decodeName, const QString& strModeSource) {
    return ExtractPackageResult(strPackage, strTarget, bStripTop, decodeName, strModeSource) ==
           ZR_OK;
}

ZipResult ExtractPackageResult(const QString& strPackage, const QString& strTarget, bool bStripTop,
                               const ZipNameDecoder& decodeName, const QString& strModeSource) {
    if (strTarget.isEmpty() || strPackage.isEmpty() || !QFileInfo::exists(strPackage))
        return ZR_NOFILE;
    if (!IsExistingFolder(strTarget)) {
        // A missing target without a "/" has an empty parent and so ends in ZR_NOFILE.
        const QString strParent = ParentFolder(strTarget);
        CreateFolderPath(strParent);
        if (!IsExistingFolder(strParent))
            return ZR_NOFILE;
    }
    const std::unique_ptr<ZipReader> pReader = ZipReader::Open(strPackage, decodeName);
    if (!pReader)
        return ZR_NOFILE;
    if (const ZipResult nResult = pReader->SetBaseFolder(strTarget))
        return nResult;
    pReader->SetModeSource(strModeSource);
    ZipEntryInfo info;
    if (const ZipResult nResult = pReader->GetEntry(-1, info))
        return nResult;
    // Index -1 yields the number of entries in m_nIndex. It is copied because the loop reuses
    // info.
    const int nCount = info.m_nIndex;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        if (const ZipResult nResult = pReader->GetEntry(nIndex, info))
            return nResult;
        const QString strName = RelativeName(info.m_strName, bStripTop);
        if (bStripTop && strName.isEmpty())
            continue;
        if (const ZipResult nResult = pReader->ExtractEntry(nIndex, strName))
            return nResult;
    }
    return ZR_OK;
}
