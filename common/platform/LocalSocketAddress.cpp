/*
 * Turns a path into the address that bind and connect take.
 */
#include "common/platform/LocalSocketAddress.h"

#include <QFile>

#include <cstring>

std::optional<sockaddr_un> LocalSocketAddress(const QString& strPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray baPath = QFile::encodeName(strPath);
    // One byte must stay free for the closing zero, which the zeroed address supplies.
    if (baPath.isEmpty() || size_t(baPath.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, baPath.constData(), size_t(baPath.size()));
    return address;
}
