#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// A program directory in a temporary folder, its path holding blanks and ending with "/".
class ProgramFolder {
public:
    ProgramFolder();
    bool IsValid() const { return m_dir.isValid(); }
    const QString& Path() const { return m_strPath; }
    QString FilePath(const QString& strRelative) const { return m_strPath + strRelative; }

    bool Write(const QString& strRelative, const QByteArray& content) const;
    QByteArray Read(const QString& strRelative) const;
    bool Exists(const QString& strRelative) const;
    // Permission bits of the file itself, a link not followed; -1 when there is none.
    int Mode(const QString& strRelative) const;
    bool SetMode(const QString& strRelative, int nMode) const;

    // A usercfg.dat or update.ini value, empty when missing.
    QString Value(const QString& strFile, const QString& strSection, const QString& strKey) const;

    // Copies the stand-in program in under strName, with strTrailer appended to its bytes.
    bool InstallStandIn(const QString& strName, const QByteArray& baTrailer = {}) const;
    // The arguments of every start of the stand-in named strName, in order.
    QList<QStringList> StandInStarts(const QString& strName) const;

private:
    QTemporaryDir m_dir;
    QString m_strPath;
};

QByteArray StandInBytes();

// Waits up to nTimeoutMs, handling events, until fnDone holds.
bool WaitUntil(const std::function<bool()>& fnDone, int nTimeoutMs = 20000);
