#include "common/zip/ExtractPackage.h"

#include "common/zip/FolderPath.h"
#include "common/zip/ZipReader.h"

#include <QFileInfo>

namespace {
QString RelativeName(const QString& strName, bool bStripTop) {
    if (!bStripTop)
        return strName;
    const qsizetype nSlash = strName.indexOf(u'/');
    return nSlash < 0 ? strName : strName.mid(nSlash + 1);
}
} // namespace

bool ExtractPackage(const QString& strPackage, const QString& strTarget, bool bStripTop,
                    const ZipNameDecoder& decodeName, const QString& strModeSource) {
    if (strTarget.isEmpty() || strPackage.isEmpty() || !QFileInfo::exists(strPackage))
        return false;
    if (!IsExistingFolder(strTarget)) {
        const QString strParent = ParentFolder(strTarget);
        CreateFolderPath(strParent);
        if (!IsExistingFolder(strParent))
            return false;
    }
    const std::unique_ptr<ZipReader> pReader = ZipReader::Open(strPackage, decodeName);
    if (!pReader || pReader->SetBaseFolder(strTarget) != ZR_OK)
        return false;
    pReader->SetModeSource(strModeSource);
    ZipEntryInfo info;
    if (pReader->GetEntry(-1, info) != ZR_OK)
        return false;
    const int nCount = info.m_nIndex;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        if (pReader->GetEntry(nIndex, info) != ZR_OK)
            return false;
        const QString strName = RelativeName(info.m_strName, bStripTop);
        if (bStripTop && strName.isEmpty())
            continue;
        if (pReader->ExtractEntry(nIndex, strName) != ZR_OK)
            return false;
    }
    return true;
}
