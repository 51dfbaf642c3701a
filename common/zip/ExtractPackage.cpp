#include "common/zip/ExtractPackage.h"

#include "common/zip/FolderPath.h"
#include "common/zip/LinkTargets.h"

#include <QFileInfo>

bool ExtractPackage(const QString& strPackage, const QString& strTarget, bool bStripTop,
                    const ZipNameDecoder& decodeName, const QString& strModeSource,
                    PackageFormats formats, const std::function<bool()>& fnStopped) {
    return ExtractPackageResult(strPackage, strTarget, bStripTop, decodeName, strModeSource,
                                formats, fnStopped) == ZR_OK;
}

ZipResult ExtractPackageResult(const QString& strPackage, const QString& strTarget, bool bStripTop,
                               const ZipNameDecoder& decodeName, const QString& strModeSource,
                               PackageFormats formats, const std::function<bool()>& fnStopped) {
    if (strTarget.isEmpty() || strPackage.isEmpty() || !QFileInfo::exists(strPackage))
        return ZR_NOFILE;
    if (!IsExistingFolder(strTarget)) {
        const QString strParent = ParentFolder(strTarget);
        CreateFolderPath(strParent);
        if (!IsExistingFolder(strParent))
            return ZR_NOFILE;
    }
    const std::unique_ptr<ZipReader> pReader = ZipReader::Open(strPackage, decodeName, formats);
    if (!pReader)
        return ZR_NOFILE;
    if (const ZipResult nResult = pReader->SetBaseFolder(strTarget))
        return nResult;
    pReader->SetModeSource(strModeSource);
    ZipEntryInfo info;
    if (const ZipResult nResult = pReader->GetEntry(-1, info))
        return nResult;
    QList<ZipEntryInfo> entries(info.m_nIndex);
    for (int nIndex = 0; nIndex < entries.size(); ++nIndex) {
        if (const ZipResult nResult = pReader->GetEntry(nIndex, entries[nIndex]))
            return nResult;
    }
    const std::optional<QStringList> linkTexts = LinkTexts(entries, bStripTop);
    if (!linkTexts)
        return ZR_NOFILE;
    for (int nIndex = 0; nIndex < entries.size(); ++nIndex) {
        const QString& strStored = entries[nIndex].m_strName;
        const QString strName = bStripTop ? StripTopFolder(strStored) : strStored;
        if (bStripTop && strName.isEmpty())
            continue;
        if (fnStopped && fnStopped())
            return ZR_STOPPED;
        if (const ZipResult nResult = pReader->ExtractEntry(nIndex, strName, linkTexts->at(nIndex)))
            return nResult;
    }
    return ZR_OK;
}
