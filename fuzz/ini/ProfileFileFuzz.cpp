// Reads arbitrary bytes as a private-profile file, then writes two keys and reads the file again.
//
// An input is one header line and the file's bytes:
//   <read size>|<section>|<key>|<value>|<second key>|<second value>\n<file bytes>
// Checks: reads agree with each other and with the read size; the integer reader takes the sign and
// leading digits (modulo 2^32) of what the string reader returns; written keys read back as written
// (blanks trimmed, one pair of quotes removed, line breaks as spaces); every line that the writes
// do not touch stays byte for byte.
#include "common/ini/ProfileFile.h"
#include "common/ini/ProfileFunctions.h"
#include "common/ini/ProfileLine.h"
#include "common/ini/ProfileName.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

struct FuzzInput {
    int nSize = PROFILE_BUFFER_SIZE;
    QString strSection;
    QString strKey;
    QString strValue;
    QString strKey2;
    QString strValue2;
    QByteArray baFile;
};

[[noreturn]] void Fail(const char* pszWhat, const QString& strDetail = {}) {
    std::fprintf(stderr, "profile fuzz: %s %s\n", pszWhat, strDetail.toUtf8().constData());
    std::abort();
}

FuzzInput Split(const QByteArray& baInput) {
    FuzzInput input;
    const qsizetype nHeaderEnd = baInput.indexOf('\n');
    const QByteArray baHeader = nHeaderEnd < 0 ? baInput : baInput.left(nHeaderEnd);
    input.baFile = nHeaderEnd < 0 ? QByteArray() : baInput.mid(nHeaderEnd + 1);
    QList<QByteArray> fields = baHeader.split('|');
    while (fields.size() > 6)
        fields[5] += '|' + fields.takeAt(6);
    fields.resize(6);
    bool bOk = false;
    const int nSize = fields[0].toInt(&bOk);
    if (bOk)
        input.nSize = nSize;
    input.strSection = QString::fromUtf8(fields[1]);
    input.strKey = QString::fromUtf8(fields[2]);
    input.strValue = QString::fromUtf8(fields[3]);
    input.strKey2 = QString::fromUtf8(fields[4]);
    input.strValue2 = QString::fromUtf8(fields[5]);
    return input;
}

const QString& FilePath() {
    static QTemporaryDir dir;
    static const QString strPath = dir.filePath(u"fuzz.ini"_s);
    if (!dir.isValid())
        Fail("no temporary folder");
    return strPath;
}

void WriteFile(const QByteArray& baData) {
    QFile file(FilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(baData) != baData.size())
        Fail("cannot write the input file");
}

QByteArray ReadFile() {
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadOnly))
        Fail("cannot read the saved file");
    return file.readAll();
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString Trimmed(QString str) {
    while (!str.isEmpty() && IsBlank(str.front()))
        str.remove(0, 1);
    while (!str.isEmpty() && IsBlank(str.back()))
        str.chop(1);
    return str;
}

// Written independently of the library: optional sign, leading digits, modulo 2^32.
int ExpectedInt(const QString& strValue) {
    qsizetype i = 0;
    bool bNegative = false;
    if (i < strValue.size() && (strValue[i] == u'+' || strValue[i] == u'-'))
        bNegative = strValue[i++] == u'-';
    uint32_t nValue = 0;
    for (; i < strValue.size() && strValue[i] >= u'0' && strValue[i] <= u'9'; ++i)
        nValue = nValue * 10 + uint32_t(strValue[i].unicode() - u'0');
    return int(bNegative ? 0 - nValue : nValue);
}

void CheckReads(const ProfileFile& file, const FuzzInput& input) {
    const QString& strSection = input.strSection;
    const QString& strKey = input.strKey;
    const QString strA =
        file.GetString(strSection, strKey, u"a"_s, std::numeric_limits<int>::max());
    const QString strB =
        file.GetString(strSection, strKey, u"b"_s, std::numeric_limits<int>::max());
    const bool bMissing = strA != strB;
    if (bMissing != (file.GetInt(strSection, strKey, 1) != file.GetInt(strSection, strKey, 2)))
        Fail("the string and integer readers disagree on whether the key exists");
    if (!bMissing && file.GetInt(strSection, strKey, 1) != ExpectedInt(strA))
        Fail("integer read differs from the digits of", strA);

    const QString strCut = file.GetString(strSection, strKey, u"b"_s, input.nSize);
    if (strCut.size() > qMax(qint64(input.nSize) - 1, qint64(0)) || !strB.startsWith(strCut))
        Fail("read of a limited size is not a prefix of the whole value", strCut);
    if (ReadProfileString(FilePath(), strSection, strKey, u"b"_s, input.nSize) != strCut)
        Fail("single read differs from the batch read");
}

// Names the writer can make a line of that reads back as the same name; the callers use such names.
bool IsPlainName(const QString& strName) {
    if (strName.isEmpty() || IsBlank(strName.front()) || IsBlank(strName.back()))
        return false;
    for (const QChar c : strName)
        if (c == u'[' || c == u']' || c == u'=' || c == u';' || c == u'#' || c == u'\r' ||
            c == u'\n')
            return false;
    return true;
}

QString Written(QString strValue) {
    strValue = Trimmed(strValue.replace(u'\r', u' ').replace(u'\n', u' '));
    if (strValue.size() >= 2 && (strValue.front() == u'"' || strValue.front() == u'\'') &&
        strValue.back() == strValue.front())
        return strValue.mid(1, strValue.size() - 2);
    return strValue;
}

// Compared as bytes: decoding a line's name with QString::fromUtf8 would drop a leading U+FEFF.
bool SameName(QByteArrayView baLeft, const QString& strRight) {
    return FoldProfileName(baLeft) == FoldProfileName(strRight.toUtf8());
}

// Lines of the file without the byte-order mark, less the lines the writes may have changed or
// added: the written section's headers and the written keys.
QList<QByteArray> UntouchedLines(QByteArray baData, const FuzzInput& input) {
    if (baData.startsWith("\xEF\xBB\xBF"))
        baData.remove(0, 3);
    QList<QByteArray> lines;
    if (baData.isEmpty())
        return lines;
    // A line ends at LF, CR LF or a lone CR.
    baData.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> all = baData.split('\n');
    if (baData.endsWith('\n'))
        all.removeLast();
    for (const QByteArray& baLine : all) {
        const ProfileLine line = ParseProfileLine(baLine);
        const bool bTouched =
            (line.m_kind == ProfileLine::Section && SameName(line.m_baName, input.strSection)) ||
            (line.m_kind == ProfileLine::Key &&
             (SameName(line.m_baName, input.strKey) || SameName(line.m_baName, input.strKey2)));
        if (!bTouched)
            lines.append(baLine);
    }
    return lines;
}

void CheckWrites(const FuzzInput& input) {
    if (!ProfileFile::Edit(FilePath(), [&](ProfileFile& file) {
            file.SetString(input.strSection, input.strKey, input.strValue);
            file.SetString(input.strSection, input.strKey2, input.strValue2);
        }))
        Fail("the write failed");
    const QByteArray baSaved = ReadFile();
    if (input.baFile.startsWith("\xEF\xBB\xBF") != baSaved.startsWith("\xEF\xBB\xBF"))
        Fail("the byte-order mark was not kept");
    if (!IsPlainName(input.strSection) || !IsPlainName(input.strKey) || !IsPlainName(input.strKey2))
        return;
    if (UntouchedLines(input.baFile, input) != UntouchedLines(baSaved, input))
        Fail("a line that no write touches changed");

    const bool bSameKey = SameName(input.strKey.toUtf8(), input.strKey2);
    const QString strExpected = Written(bSameKey ? input.strValue2 : input.strValue);
    const QString strRead = ReadProfileString(FilePath(), input.strSection, input.strKey, u"-"_s,
                                              std::numeric_limits<int>::max());
    if (strRead != strExpected)
        Fail("the written value reads back as", strRead);
    if (ReadProfileString(FilePath(), input.strSection, input.strKey2, u"-"_s,
                          std::numeric_limits<int>::max()) != Written(input.strValue2))
        Fail("the second written value does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const FuzzInput input =
        Split(QByteArray(reinterpret_cast<const char*>(pData), qsizetype(nSize)));
    WriteFile(input.baFile);
    CheckReads(ProfileFile(FilePath()), input);
    CheckWrites(input);
    return 0;
}
