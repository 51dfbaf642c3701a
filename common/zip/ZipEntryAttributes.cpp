#include "common/zip/ZipEntryAttributes.h"

namespace {
constexpr quint32 kDosAttributes = ZA_READONLY | ZA_HIDDEN | ZA_SYSTEM | ZA_FOLDER | ZA_ARCHIVE;
constexpr quint32 kUnixFolderBit = 1u << 30; // S_IFDIR in the high word
constexpr quint32 kUnixOwnerWriteBit = 1u << 23;
constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixHost = 3;

bool IsDosHost(quint32 nHost) {
    return nHost == 0 || nHost == 7 || nHost == 11 || nHost == 14;
}
} // namespace

void ApplyHostAttributes(quint32 nVersionMadeBy, quint32 nExternal, ZipEntryInfo& info) {
    const quint32 nHost = (nVersionMadeBy >> 8) & 0xff;
    info.m_nUnixMode = -1;
    if (IsDosHost(nHost)) {
        info.m_nAttributes = nExternal & kDosAttributes;
        return;
    }
    info.m_nAttributes = ZA_ARCHIVE;
    if (nExternal & kUnixFolderBit)
        info.m_nAttributes |= ZA_FOLDER;
    if (!(nExternal & kUnixOwnerWriteBit))
        info.m_nAttributes |= ZA_READONLY;
    // A Unix host stores the mode in the high word, with or without the file type; some writers
    // leave the word empty, and other hosts never fill it.
    const quint32 nMode = nExternal >> 16;
    if (nHost == kUnixHost ? nMode != 0 : (nMode & kUnixTypeMask) != 0)
        info.m_nUnixMode = int(nMode & 0777);
}

quint32 EntryFileMode(const ZipEntryInfo& info, int nReplacedMode) {
    quint32 nMode = 0666;
    if (info.m_nUnixMode >= 0)
        nMode = quint32(info.m_nUnixMode);
    else if (nReplacedMode >= 0)
        nMode = quint32(nReplacedMode) & 0777;
    // Applied last, so it limits a mode from any source: 0666 becomes 0444.
    if (info.m_nAttributes & ZA_READONLY)
        nMode &= ~0222u;
    return nMode;
}
