// Writes key "<prefix><i>" = "v<i>" into section "shared" of every file, one set save each.
// Usage: ini_profile_set_writer <file size limit in bytes, 0: none> <prefix> <count> <file>...
// Prints which files the last save reported saved ("1 0 1"); exits 0 when every save succeeded.
#include "common/ini/ProfileFileSet.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc < 5)
        return 2;
    const rlim_t nLimit = std::strtoull(argv[1], nullptr, 10);
    if (nLimit > 0) {
        // Writes beyond the limit then fail with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{nLimit, nLimit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
    }
    const QString strPrefix = QString::fromLocal8Bit(argv[2]);
    const int nCount = std::atoi(argv[3]);
    bool bAllSaved = true;
    QByteArray baSaved;
    for (int i = 0; i < nCount; ++i) {
        const QString strKey = strPrefix + QString::number(i);
        const QString strValue = QStringLiteral("v%1").arg(i);
        std::vector<ProfileEdit> edits;
        for (int nArg = 4; nArg < argc; ++nArg) {
            edits.push_back({QString::fromLocal8Bit(argv[nArg]), [&](ProfileFile& file) {
                                 file.SetString(QStringLiteral("shared"), strKey, strValue);
                             }});
        }
        bAllSaved &= EditProfileFiles(edits);
        baSaved.clear();
        for (const ProfileEdit& edit : edits)
            baSaved += edit.m_bSaved ? "1 " : "0 ";
    }
    std::fputs(baSaved.trimmed().constData(), stdout);
    return bAllSaved ? 0 : 1;
}
