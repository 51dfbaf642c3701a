#include "common/platform/ProcessControl.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// The header of glibc 2.36 lacks the C linkage block.
extern "C" {
#include <sys/pidfd.h>
}

namespace {

// The processes, read straight from the directory: the desktop looks at every start, and QDir's
// file information took a third longer.
template <typename Visit> void ForEachProcessId(Visit visit) {
    DIR* pProc = opendir("/proc");
    if (!pProc)
        return;
    while (const dirent* pEntry = readdir(pProc)) {
        char* pEnd = nullptr;
        const long long nPid = std::strtoll(pEntry->d_name, &pEnd, 10);
        if (pEnd != pEntry->d_name && *pEnd == '\0' && nPid > 0)
            visit(qint64(nPid));
    }
    closedir(pProc);
}

bool IsOwnUsersProcess(qint64 nPid) {
    struct stat status {};
    const QByteArray folder = "/proc/" + QByteArray::number(nPid);
    return stat(folder.constData(), &status) == 0 && status.st_uid == geteuid();
}

// Sends nSignal and waits until the process has ended or the time is up.
bool SignalAndWait(int nPidFd, int nSignal, std::chrono::milliseconds wait) {
    if (pidfd_send_signal(nPidFd, nSignal, nullptr, 0) != 0 && errno != ESRCH)
        return false;
    const QDeadlineTimer deadline(wait);
    pollfd poller{nPidFd, POLLIN, 0};
    for (;;) {
        const int nReady = poll(&poller, 1, int(deadline.remainingTime()));
        if (nReady >= 0 || errno != EINTR)
            return nReady > 0;
    }
}

} // namespace

QString ProcessProgramPath(qint64 nPid) {
    const QByteArray link = "/proc/" + QByteArray::number(nPid) + "/exe";
    char buffer[PATH_MAX];
    const ssize_t nLength = readlink(link.constData(), buffer, sizeof buffer);
    if (nLength <= 0 || nLength == ssize_t(sizeof buffer))
        return {};
    QString strPath = QString::fromLocal8Bit(buffer, nLength);
    // The kernel marks a program file that was removed or replaced since the process started.
    static constexpr QLatin1StringView deleted(" (deleted)");
    if (strPath.endsWith(deleted) && !QFileInfo::exists(strPath))
        strPath.chop(deleted.size());
    return strPath;
}

qint64 FindProcessByName(const QString& strFileName, const QString& strProgramDir,
                         Qt::CaseSensitivity caseSensitivity) {
    // The kernel reports program paths with every link resolved.
    const QString strFolder = QFileInfo(strProgramDir).canonicalFilePath();
    if (strFolder.isEmpty() || strFileName.isEmpty())
        return -1;
    // The program first, which most processes fail at once; the owner only for a match.
    qint64 nFound = -1;
    ForEachProcessId([&](qint64 nPid) {
        if (nFound > 0 && nPid > nFound)
            return;
        const QFileInfo program(ProcessProgramPath(nPid));
        if (program.path() == strFolder &&
            program.fileName().compare(strFileName, caseSensitivity) == 0 &&
            IsOwnUsersProcess(nPid))
            nFound = nPid;
    });
    return nFound;
}

bool TerminateProcess(qint64 nPid, std::chrono::milliseconds grace) {
    // 0 and negative ids would signal whole process groups.
    if (nPid <= 0 || nPid > INT_MAX)
        return false;
    const int nPidFd = pidfd_open(pid_t(nPid), 0);
    if (nPidFd < 0)
        return errno == ESRCH;
    static constexpr std::chrono::milliseconds killWait(1000);
    const bool bEnded =
        SignalAndWait(nPidFd, SIGTERM, grace) || SignalAndWait(nPidFd, SIGKILL, killWait);
    close(nPidFd);
    return bEnded;
}
