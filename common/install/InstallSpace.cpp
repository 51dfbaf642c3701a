/*
 * Estimates the free space an unpacking needs and compares it with what the file system offers.
 */
#include "common/install/InstallSpace.h"

#include <QStorageInfo>

namespace {

constexpr qint64 FIXED_MARGIN = 8 * 1024 * 1024;

} // namespace

// A tenth on top plus the fixed margin: 100 MiB unpacked asks for 118 MiB.
qint64 RoomNeeded(qint64 nUnpackedSize) {
    return nUnpackedSize + nUnpackedSize / 10 + FIXED_MARGIN;
}

bool HasRoomFor(const QString& strFolder, qint64 nUnpackedSize) {
    const QStorageInfo storage(strFolder);
    if (!storage.isValid() || storage.bytesAvailable() < 0)
        return true;
    return storage.bytesAvailable() >= RoomNeeded(nUnpackedSize);
}
