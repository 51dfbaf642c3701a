/*
 * Reads two identifiers of this machine: a hardware address from the interface list, and an IPv4
 * address from resolving the host's own name. The two functions are independent, and each copies
 * its value out before it frees the system's list.
 */
#include "common/platform/NetworkIdentity.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netdb.h>
#include <unistd.h>

#include <map>

QByteArray AdapterMacAddress() {
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return {};
    // The list is not ordered by interface index, which is the order the interfaces were made in.
    std::map<int, QByteArray> addresses;
    for (const ifaddrs* p = pList; p; p = p->ifa_next) {
        // An interface may carry no address at all; hardware addresses come as AF_PACKET entries.
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_PACKET || (p->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* pLink = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
        const QByteArray address(reinterpret_cast<const char*>(pLink->sll_addr), 6);
        if (pLink->sll_halen == 6 && address != QByteArray(6, '\0'))
            addresses.emplace(pLink->sll_ifindex, address);
    }
    freeifaddrs(pList);
    // The map sorts by index, so with interfaces 3 and 2 listed in that order, 2 is returned.
    return addresses.empty() ? QByteArray() : addresses.begin()->second;
}

QString HostAddressText() {
    // One byte more than gethostname may fill, so a name of 100 bytes still ends in zero.
    char szHost[101] = {};
    if (gethostname(szHost, sizeof szHost - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* pResults = nullptr;
    if (getaddrinfo(szHost, nullptr, &hints, &pResults) != 0)
        return {};
    char szAddress[INET_ADDRSTRLEN] = {};
    const auto* pAddress = reinterpret_cast<const sockaddr_in*>(pResults->ai_addr);
    inet_ntop(AF_INET, &pAddress->sin_addr, szAddress, sizeof szAddress);
    freeaddrinfo(pResults);
    return QString::fromLatin1(szAddress);
}
