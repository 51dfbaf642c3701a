/*
 * Compares the user and process ids the kernel recorded for the peer, when it called connect or
 * listen, with this user and nPid.
 */
#include "common/platform/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

bool IsOwnProcessPeer(qintptr nSocketFd, qint64 nPid) {
    ucred credentials{};
    socklen_t nLength = sizeof(credentials);
    if (getsockopt(int(nSocketFd), SOL_SOCKET, SO_PEERCRED, &credentials, &nLength) != 0)
        return false;
    return nPid > 0 && credentials.uid == getuid() && credentials.pid == nPid;
}
