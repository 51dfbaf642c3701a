#include "tests/update/ProgramFolder.h"

#include "common/ini/ProfileFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// m_dir is declared before m_strPath and therefore exists when the path is built from it. The
// trailing slash lets FilePath simply append a relative name.
ProgramFolder::ProgramFolder() : m_strPath(m_dir.filePath(u"Jovra 程序 dir"_s) + u'/') {
    QDir().mkpath(m_strPath);
}

bool ProgramFolder::Write(const QString& strRelative, const QByteArray& content) const {
    const QString strPath = FilePath(strRelative);
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

QByteArray ProgramFolder::Read(const QString& strRelative) const {
    QFile file(FilePath(strRelative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ProgramFolder::Exists(const QString& strRelative) const {
    return QFileInfo::exists(FilePath(strRelative));
}

// The mask drops the file type: 0100755 comes back as 0755.
int ProgramFolder::Mode(const QString& strRelative) const {
    struct stat st;
    if (::lstat(QFile::encodeName(FilePath(strRelative)).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

bool ProgramFolder::SetMode(const QString& strRelative, int nMode) const {
    return ::chmod(QFile::encodeName(FilePath(strRelative)).constData(), mode_t(nMode)) == 0;
}

QString ProgramFolder::Value(const QString& strFile, const QString& strSection,
                             const QString& strKey) const {
    return ReadProfileString(FilePath(strFile), strSection, strKey, QString());
}

bool ProgramFolder::InstallStandIn(const QString& strName, const QByteArray& baTrailer) const {
    QFile file(FilePath(strName));
    // Permissions are set after the write, because a newly created file is not executable.
    return Write(strName, StandInBytes() + baTrailer) &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The log "start", "arg:-x", "arg:" gives one start with the arguments "-x" and an empty string.
// An "arg:" line before the first "start" is dropped.
QList<QStringList> ProgramFolder::StandInStarts(const QString& strName) const {
    QList<QStringList> starts;
    const QString strLog = QString::fromUtf8(Read(strName + u".args"_s));
    for (const QString& strLine : strLog.split(u'\n', Qt::SkipEmptyParts)) {
        if (strLine == u"start")
            starts.append(QStringList());
        else if (!starts.isEmpty() && strLine.startsWith(u"arg:"))
            starts.last().append(strLine.mid(4));
    }
    return starts;
}

QByteArray StandInBytes() {
    QFile file(QStringLiteral(PROGRAM_STAND_IN));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WaitUntil(const std::function<bool()>& fnDone, int nTimeoutMs) {
    return QTest::qWaitFor(fnDone, nTimeoutMs);
}
