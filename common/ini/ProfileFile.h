#pragma once

#include "common/ini/ProfileName.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// The read buffer the callers use unless they name another: 260 characters, terminator included.
inline constexpr int PROFILE_BUFFER_SIZE = 260;

// One private-profile (INI) file held in memory for a batch of reads and writes. The file is read
// once on construction; Save() writes it back whole and atomically. Lines that no write touches
// stay byte for byte as they were. A line ends at LF, CR LF or a lone CR; new lines take the ending
// of the file's first line (LF when it has none).
class ProfileFile {
    struct Section;

public:
    explicit ProfileFile(const QString& strPath);

    // A missing file reads as empty; a file that exists but cannot be read is never saved over.
    bool IsReadable() const { return m_bReadable; }

    // At most nSize - 1 characters; strDefault (cut alike) when the section or key is missing.
    QString GetString(const QString& strSection, const QString& strKey, const QString& strDefault,
                      int nSize = PROFILE_BUFFER_SIZE) const;
    // nDefault only when the key is missing; otherwise the value's sign and leading digits, or 0.
    int GetInt(const QString& strSection, const QString& strKey, int nDefault) const;

    // The same reads within one section, which is looked up once: for files read key by key. A
    // missing section reads as empty. Valid while the file is, until it is changed.
    class SectionReader {
    public:
        QString GetString(const QString& strKey, const QString& strDefault,
                          int nSize = PROFILE_BUFFER_SIZE) const;
        int GetInt(const QString& strKey, int nDefault) const;

    private:
        friend class ProfileFile;
        explicit SectionReader(const Section* pSection) : m_pSection(pSection) {}
        const Section* m_pSection;
    };
    SectionReader ReadSection(const QString& strSection) const;

    // Replaces the first matching key in place, or appends it to its section, or appends the
    // section. Names are taken without surrounding blanks; a key whose line would not read back as
    // that key (a comment, a section header, a name holding "=") is not written.
    void SetString(const QString& strSection, const QString& strKey, const QString& strValue);

    // Writes the file when something changed; a failed save leaves the old file whole.
    bool Save();
    bool IsDirty() const { return m_bDirty; }
    // The whole file as Save() writes it.
    QByteArray Serialise() const;

    // Load, apply and save under a lock that serialises every edit of the file by this process's
    // threads and by other processes. fnApply must not edit the same file through another call.
    static bool Edit(const QString& strPath, const std::function<void(ProfileFile&)>& fnApply);

private:
    struct Section {
        QByteArray m_baHeader;
        std::vector<QByteArray> m_lines;
        QHash<ProfileNameKey, qsizetype> m_keys; // folded name -> first line of that key
    };

    void Parse();
    void AddLine(QByteArray baLine);
    const Section* FindSection(const QString& strSection) const;
    static const QByteArray* FindKeyLine(const Section* pSection, const QString& strKey);
    QByteArray NewLine(const QByteArray& baText) const;

    QString m_strPath;
    QByteArray m_baData; // the file as read; unchanged lines and names borrow its bytes
    QByteArray m_baBom;
    std::vector<QByteArray> m_preamble;
    std::vector<Section> m_sections;
    QHash<ProfileNameKey, qsizetype> m_sectionIndex; // folded name -> first section of that name
    QByteArray m_baEol = QByteArrayLiteral("\n");
    bool m_bReadable = true;
    bool m_bDirty = false;
};
