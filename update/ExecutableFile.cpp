/*
 * Adds missing execute bits to a program file, then reports from a fresh look at the file whether
 * it can be run.
 */
#include "update/ExecutableFile.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

bool MakeExecutable(const QString& strPath) {
    const QByteArray path = QFile::encodeName(strPath);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & 0111)) {
        // 0640 becomes 0750: its read bits 0440, shifted right by two, are the execute bits 0110
        // of the same classes.
        const mode_t nMode = st.st_mode & 07777;
        ::chmod(path.constData(), nMode | ((nMode & 0444) >> 2) | S_IXUSR);
    }
    // Unlike lstat above, QFileInfo follows links, so a link to an executable file also gives
    // true.
    const QFileInfo program(strPath);
    return program.isFile() && program.isExecutable();
}
