/*
 * Adds up the sizes recorded for the entries without unpacking anything.
 */
#include "common/zip/PackageSize.h"

#include "common/zip/ZipReader.h"

std::optional<qint64> UnpackedSize(const QString& strPackage) {
    const std::unique_ptr<ZipReader> pReader = ZipReader::Open(strPackage);
    ZipEntryInfo info;
    if (!pReader || pReader->GetEntry(-1, info) != ZR_OK)
        return std::nullopt;
    // For index -1, m_nIndex holds the number of entries; an archive without entries gives 0, not
    // an empty result.
    const int nCount = info.m_nIndex;
    qint64 nTotal = 0;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        if (pReader->GetEntry(nIndex, info) != ZR_OK)
            return std::nullopt;
        nTotal += info.m_nUncompressedSize;
    }
    return nTotal;
}
