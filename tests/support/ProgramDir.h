#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A program directory of its own for one test. Its path holds a blank and non-ASCII characters and
// ends with "/"; the temporary folder around it also holds a configuration home of its own.
class ProgramDir {
public:
    enum Layout { Bare, CatalogFolders };
    explicit ProgramDir(Layout layout = Bare);

    bool IsValid() const { return m_dir.isValid(); }
    const QString& AppDir() const { return m_strAppDir; }
    QString FilePath(const QString& strRelative) const { return m_strAppDir + strRelative; }
    // A path in the temporary folder, outside the program directory.
    QString OutsidePath(const QString& strName) const { return m_dir.filePath(strName); }
    QString ConfigHome() const { return OutsidePath(QStringLiteral("config")); }

    // Creates the parent folders as needed.
    bool Write(const QString& strRelative, const QByteArray& content) const;
    QByteArray Read(const QString& strRelative) const;
    bool Exists(const QString& strRelative) const;
    // Permission bits of the file itself, a link not followed; -1 when there is none.
    int Mode(const QString& strRelative) const;
    bool SetMode(const QString& strRelative, int nMode) const;

    // A value of one of the directory's profile files, strMissing when it is not stored.
    QString Value(const QString& strFile, const QString& strSection, const QString& strKey,
                  const QString& strMissing = QString()) const;

    void AddGameIcon(int nGameId) const;

private:
    QTemporaryDir m_dir;
    QString m_strAppDir;
};
