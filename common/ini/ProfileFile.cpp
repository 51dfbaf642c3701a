#include "common/ini/ProfileFile.h"

#include "common/ini/ProfileLine.h"
#include "common/ini/ProfileLock.h"
#include "common/ini/ProfileName.h"
#include "common/ini/ProfileText.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr QByteArrayView UTF8_BOM("\xEF\xBB\xBF");

bool IsBlankLine(const QByteArray& baLine) {
    QByteArrayView ba(baLine);
    ba.chop(ProfileLineEnd(ba).size());
    return TrimProfileBlanks(ba).isEmpty();
}

// The end of the line that starts at nPos, past its terminator.
qsizetype LineEnd(const QByteArray& baData, qsizetype nPos) {
    for (; nPos < baData.size(); ++nPos) {
        if (baData[nPos] == '\n')
            return nPos + 1;
        if (baData[nPos] == '\r')
            return nPos + 1 < baData.size() && baData[nPos + 1] == '\n' ? nPos + 2 : nPos + 1;
    }
    return nPos;
}

} // namespace

ProfileFile::ProfileFile(const QString& strPath) : m_strPath(strPath) {
    QFile file(strPath);
    // A missing file stays readable and empty, so a later SetString() and Save() can create it.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_bReadable = false;
        return;
    }
    m_baData = file.readAll();
    // readAll() returns whatever it got before an error. Without this check a partly read file
    // would pass as whole, and Save() would overwrite the rest.
    if (file.error() != QFileDevice::NoError) {
        m_bReadable = false;
        return;
    }
    Parse();
}

void ProfileFile::Parse() {
    const QByteArray& baData = m_baData;
    qsizetype nPos = 0;
    if (baData.startsWith(UTF8_BOM)) {
        m_baBom = UTF8_BOM.toByteArray();
        nPos = UTF8_BOM.size();
    }
    bool bFirst = true;
    while (nPos < baData.size()) {
        const qsizetype nEnd = LineEnd(baData, nPos);
        QByteArray baLine = QByteArray::fromRawData(baData.constData() + nPos, nEnd - nPos);
        if (bFirst) {
            const QByteArrayView baEnd = ProfileLineEnd(baLine);
            if (!baEnd.isEmpty())
                m_baEol = baEnd.toByteArray();
            bFirst = false;
        }
        AddLine(std::move(baLine));
        nPos = nEnd;
    }
}

void ProfileFile::AddLine(QByteArray baLine) {
    const ProfileLine line = ParseProfileLine(baLine);
    if (line.m_kind == ProfileLine::Section) {
        const ProfileNameKey name = BorrowFoldedProfileName(line.m_baName);
        // The first section of a name wins lookups. A later duplicate is still stored with its own
        // lines, so it survives a save, but its keys are not merged into the first.
        if (!m_sectionIndex.contains(name))
            m_sectionIndex.insert(name, qsizetype(m_sections.size()));
        Section section{std::move(baLine), {}, {}};
        // Catalog files keep a section per field with a key per entry: as many as the last one.
        if (!m_sections.empty())
            section.m_keys.reserve(m_sections.back().m_keys.size());
        m_sections.push_back(std::move(section));
        return;
    }
    // Lines ahead of the first header are kept only to be written back; no lookup reaches them,
    // even when they look like keys.
    if (m_sections.empty()) {
        m_preamble.push_back(std::move(baLine));
        return;
    }
    Section& section = m_sections.back();
    if (line.m_kind == ProfileLine::Key) {
        const ProfileNameKey name = BorrowFoldedProfileName(line.m_baName);
        // As with sections, the first of several equal keys is the one read and replaced; the
        // others stay in m_lines untouched.
        if (!section.m_keys.contains(name))
            section.m_keys.insert(name, qsizetype(section.m_lines.size()));
    }
    section.m_lines.push_back(std::move(baLine));
}

const ProfileFile::Section* ProfileFile::FindSection(const QString& strSection) const {
    ProfileNameBuffer buffer;
    const auto itSection =
        m_sectionIndex.constFind(FoldProfileName(TrimProfileBlanks(strSection), buffer));
    return itSection == m_sectionIndex.cend() ? nullptr : &m_sections[*itSection];
}

const QByteArray* ProfileFile::FindKeyLine(const Section* pSection, const QString& strKey) {
    if (!pSection)
        return nullptr;
    ProfileNameBuffer buffer;
    const auto itKey =
        pSection->m_keys.constFind(FoldProfileName(TrimProfileBlanks(strKey), buffer));
    return itKey == pSection->m_keys.cend() ? nullptr : &pSection->m_lines[*itKey];
}

QString ProfileFile::GetString(const QString& strSection, const QString& strKey,
                               const QString& strDefault, int nSize) const {
    return ReadSection(strSection).GetString(strKey, strDefault, nSize);
}

int ProfileFile::GetInt(const QString& strSection, const QString& strKey, int nDefault) const {
    return ReadSection(strSection).GetInt(strKey, nDefault);
}

ProfileFile::SectionReader ProfileFile::ReadSection(const QString& strSection) const {
    return SectionReader(FindSection(strSection));
}

// The default goes through the same cut as a stored value, so nSize limits the result either way.
QString ProfileFile::SectionReader::GetString(const QString& strKey, const QString& strDefault,
                                              int nSize) const {
    const QByteArray* pLine = FindKeyLine(m_pSection, strKey);
    if (!pLine)
        return CutProfileText(strDefault, nSize);
    return CutProfileText(ProfileTextFromUtf8(ParseProfileLine(*pLine).m_baValue), nSize);
}

int ProfileFile::SectionReader::GetInt(const QString& strKey, int nDefault) const {
    const QByteArray* pLine = FindKeyLine(m_pSection, strKey);
    if (!pLine)
        return nDefault;
    return ParseProfileInt(ParseProfileLine(*pLine).m_baValue);
}

QByteArray ProfileFile::NewLine(const QByteArray& baText) const {
    return baText + m_baEol;
}

void ProfileFile::SetString(const QString& strSection, const QString& strKey,
                            const QString& strValue) {
    const QByteArray baSection = TrimProfileBlanks(ToProfileLineText(strSection)).toByteArray();
    const QByteArray baKey = TrimProfileBlanks(ToProfileLineText(strKey)).toByteArray();
    const QByteArray baKeyLine = baKey + '=' + ToProfileLineText(strValue);
    const ProfileLine keyLine = ParseProfileLine(baKeyLine);
    // A key whose line would read as a comment, a section or another key is not written: the
    // file would answer differently once loaded again.
    if (keyLine.m_kind != ProfileLine::Key || keyLine.m_baName != QByteArrayView(baKey))
        return;
    const ProfileNameKey keyName = FoldProfileName(baKey);

    const auto itSection = m_sectionIndex.constFind(FoldProfileName(baSection));
    if (itSection == m_sectionIndex.cend()) {
        Section section{NewLine('[' + baSection + ']'), {NewLine(baKeyLine)}, {}};
        section.m_keys.insert(keyName, 0);
        m_sectionIndex.insert(FoldProfileName(baSection), qsizetype(m_sections.size()));
        m_sections.push_back(std::move(section));
        m_bDirty = true;
        return;
    }

    Section& section = m_sections[*itSection];
    const auto itKey = section.m_keys.constFind(keyName);
    if (itKey != section.m_keys.cend()) {
        QByteArray& baLine = section.m_lines[*itKey];
        const ProfileLine line = ParseProfileLine(baLine);
        if (line.m_baValue == keyLine.m_baValue)
            return;
        const QByteArrayView baEnd = ProfileLineEnd(baLine);
        baLine = line.m_baName.toByteArray() + baKeyLine.sliced(baKey.size()) + baEnd.toByteArray();
        m_bDirty = true;
        return;
    }

    // After the section's last non-blank line, so a blank line before the next section stays.
    qsizetype nAt = qsizetype(section.m_lines.size());
    while (nAt > 0 && IsBlankLine(section.m_lines[nAt - 1]))
        --nAt;
    section.m_lines.insert(section.m_lines.begin() + nAt, NewLine(baKeyLine));
    section.m_keys.insert(keyName, nAt);
    m_bDirty = true;
}

QByteArray ProfileFile::Serialise() const {
    qsizetype nSize = m_baBom.size();
    const auto countLine = [&](const QByteArray& baLine) { nSize += baLine.size() + 2; };
    std::for_each(m_preamble.begin(), m_preamble.end(), countLine);
    for (const Section& section : m_sections) {
        countLine(section.m_baHeader);
        std::for_each(section.m_lines.begin(), section.m_lines.end(), countLine);
    }
    QByteArray baData;
    baData.reserve(nSize);
    baData += m_baBom;
    // Only the file's last line can lack a terminator; it gets one once something follows it.
    // A new line that ends at a lone CR must not join the LF that begins the line after it.
    const auto appendLine = [&](const QByteArray& baLine) {
        if (baData.endsWith('\r') && baLine.startsWith('\n'))
            baData.append('\n');
        baData.append(baLine);
        if (ProfileLineEnd(baLine).isEmpty())
            baData.append(m_baEol);
    };
    std::for_each(m_preamble.begin(), m_preamble.end(), appendLine);
    for (const Section& section : m_sections) {
        appendLine(section.m_baHeader);
        std::for_each(section.m_lines.begin(), section.m_lines.end(), appendLine);
    }
    return baData;
}

bool ProfileFile::Save() {
    // Refused even when nothing changed, because the content in memory is not what the disk holds.
    if (!m_bReadable)
        return false;
    if (!m_bDirty)
        return true;
    const QByteArray baData = Serialise();
    QSaveFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Unless committed, the temporary file is discarded and the old file stays as it was.
    if (file.write(baData) != baData.size() || !file.commit())
        return false;
    // Cleared only after the commit, so a failed save can be tried again.
    m_bDirty = false;
    return true;
}

bool ProfileFile::Edit(const QString& strPath, const std::function<void(ProfileFile&)>& fnApply) {
    // Taken before the file is read and held until Save() has returned; a lock taken after the
    // load could let another edit slip in between and be overwritten.
    const ProfileLock lock(strPath);
    ProfileFile file(strPath);
    if (!file.IsReadable())
        return false;
    fnApply(file);
    return file.Save();
}
