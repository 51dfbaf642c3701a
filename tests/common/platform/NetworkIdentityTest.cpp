/*
 * Compares the reported hardware and host addresses with what sysfs and Qt's host lookup say about
 * the same machine. No fixed values are expected, and a machine without a suitable address must
 * give an empty result.
 */
#include "common/platform/NetworkIdentity.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHostInfo>

#include <gtest/gtest.h>

#include <map>

namespace {

// sysfs ends its values with a newline, hence the trimming. An unreadable file gives an empty
// array, which toInt() turns into 0.
QByteArray ReadSysFile(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// The kernel's own account of the interfaces, read from sysfs.
QByteArray FirstInterfaceAddressFromSysfs() {
    constexpr int ARPHRD_LOOPBACK_TYPE = 772;
    // Keyed by interface index, so the first element has the lowest index whatever order the
    // folder is listed in.
    std::map<int, QByteArray> addresses;
    const QDir net(QStringLiteral("/sys/class/net"));
    for (const QString& strName : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString strFolder = net.filePath(strName) + u'/';
        // fromHex() skips the colons, so six hex pairs become six bytes.
        const QByteArray address =
            QByteArray::fromHex(ReadSysFile(strFolder + QLatin1StringView("address")));
        if (ReadSysFile(strFolder + QLatin1StringView("type")).toInt() != ARPHRD_LOOPBACK_TYPE &&
            address.size() == 6 && address != QByteArray(6, '\0'))
            addresses.emplace(ReadSysFile(strFolder + QLatin1StringView("ifindex")).toInt(),
                              address);
    }
    return addresses.empty() ? QByteArray() : addresses.begin()->second;
}

TEST(NetworkIdentity, MacIsTheFirstNonLoopbackInterfacesAddress) {
    const QByteArray mac = AdapterMacAddress();
    EXPECT_EQ(mac, FirstInterfaceAddressFromSysfs());
    EXPECT_TRUE(mac.isEmpty() || mac.size() == 6);
}

TEST(NetworkIdentity, HostAddressIsAnIpv4AddressOfTheHostName) {
    QList<QHostAddress> ipv4;
    for (const QHostAddress& address :
         QHostInfo::fromName(QHostInfo::localHostName()).addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            ipv4.append(address);
    }
    // A host name may resolve to several IPv4 addresses, and any one of them is accepted.
    const QString strAddress = HostAddressText();
    if (ipv4.isEmpty()) {
        EXPECT_TRUE(strAddress.isEmpty());
    } else {
        EXPECT_TRUE(ipv4.contains(QHostAddress(strAddress))) << strAddress.toStdString();
        // Parsing and printing must return the same text, so a shortened or padded spelling of the
        // address fails.
        EXPECT_EQ(QHostAddress(strAddress).toString(), strAddress);
    }
}

} // namespace
