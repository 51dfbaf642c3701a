/*
 * Gives a test a throwaway directory laid out like an installed program, and reads, writes and
 * inspects files in it. The constructor fixes the directory path, and the helpers put their
 * relative paths behind it as plain text. Write, Read and Mode report failure as false, an empty
 * array and -1.
 */
#include "tests/support/ProgramDir.h"

#include "common/ini/ProfileFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// m_strAppDir is built from m_dir, so m_dir has to stay declared before it.
ProgramDir::ProgramDir(Layout layout) : m_strAppDir(m_dir.filePath(u"Jovra 程序 dir"_s) + u'/') {
    const QDir dir(m_strAppDir);
    dir.mkpath(u"."_s);
    if (layout == CatalogFolders) {
        for (const QString& strFolder : {u"GameTool"_s, u"GameIcon"_s, u"ToolIcon"_s})
            dir.mkpath(strFolder);
    }
}

bool ProgramDir::Write(const QString& strRelative, const QByteArray& content) const {
    const QString strPath = FilePath(strRelative);
    // QFile creates no folders, so open would fail for a file in a new one.
    QDir().mkpath(QFileInfo(strPath).path());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

QByteArray ProgramDir::Read(const QString& strRelative) const {
    QFile file(FilePath(strRelative));
    // A file that cannot be opened and an empty file give the same result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ProgramDir::Exists(const QString& strRelative) const {
    return QFileInfo::exists(FilePath(strRelative));
}

int ProgramDir::Mode(const QString& strRelative) const {
    struct stat st;
    if (::lstat(QFile::encodeName(FilePath(strRelative)).constData(), &st) != 0)
        return -1;
    // Drops the file type bits: 0100755 becomes 0755.
    return int(st.st_mode & 07777);
}

bool ProgramDir::SetMode(const QString& strRelative, int nMode) const {
    // chmod follows a link, while Mode looks at the link itself.
    return ::chmod(QFile::encodeName(FilePath(strRelative)).constData(), mode_t(nMode)) == 0;
}

QString ProgramDir::Value(const QString& strFile, const QString& strSection, const QString& strKey,
                          const QString& strMissing) const {
    return ReadProfileString(FilePath(strFile), strSection, strKey, strMissing);
}

void ProgramDir::AddGameIcon(int nGameId) const {
    Write(u"GameIcon/%1.png"_s.arg(nGameId), "png");
}
