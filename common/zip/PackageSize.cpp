#include "common/zip/PackageSize.h"

#include "common/zip/ZipReader.h"

#include <limits>

std::optional<qint64> UnpackedSize(const QString& strPackage, PackageFormats formats) {
    const std::unique_ptr<ZipReader> pReader = ZipReader::Open(strPackage, {}, formats);
    ZipEntryInfo info;
    if (!pReader || pReader->GetEntry(-1, info) != ZR_OK)
        return std::nullopt;
    const int nCount = info.m_nIndex;
    qint64 nTotal = 0;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        if (pReader->GetEntry(nIndex, info) != ZR_OK)
            return std::nullopt;
        // Hostile sizes must not wrap round to a small sum.
        if (info.m_nUncompressedSize > std::numeric_limits<qint64>::max() - nTotal)
            return std::numeric_limits<qint64>::max();
        nTotal += info.m_nUncompressedSize;
    }
    return nTotal;
}
