#pragma once

#include <QtGlobal>

// Whether the peer of the connected local socket nSocketFd is process nPid of this user.
bool IsOwnProcessPeer(qintptr nSocketFd, qint64 nPid);
