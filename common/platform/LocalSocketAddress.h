#pragma once

#include <QString>

#include <optional>
#include <sys/un.h>

// The address of a local socket file; none when the path is too long for one.
std::optional<sockaddr_un> LocalSocketAddress(const QString& strPath);
