// Writes keys "<prefix><i>" = "v<i>" into section "shared" of a profile file, one locked call each.
// Usage: ini_profile_writer <file> <prefix> <count> [file size limit in bytes]
// Exits 0 when every write reported success, 1 otherwise.
#include "common/ini/ProfileFunctions.h"

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const QString strPath = QString::fromLocal8Bit(argv[1]);
    const QString strPrefix = QString::fromLocal8Bit(argv[2]);
    const int nCount = std::atoi(argv[3]);
    if (argc > 4) {
        // Writes beyond the limit then fail with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t nLimit = std::strtoull(argv[4], nullptr, 10);
        const rlimit limit{nLimit, nLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }
    bool bAllWritten = true;
    for (int i = 0; i < nCount; ++i) {
        bAllWritten &=
            WriteProfileString(strPath, QStringLiteral("shared"), strPrefix + QString::number(i),
                               QStringLiteral("v%1").arg(i));
    }
    return bAllWritten ? 0 : 1;
}
