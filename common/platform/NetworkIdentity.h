#pragma once

#include <QByteArray>
#include <QString>

// The 6-byte hardware address of the first network interface that is not a loopback, in interface
// order; empty when there is none.
QByteArray AdapterMacAddress();

// The host name (at most 100 bytes) resolved to its first IPv4 address, in dotted decimal form;
// empty when it cannot be resolved.
QString HostAddressText();
