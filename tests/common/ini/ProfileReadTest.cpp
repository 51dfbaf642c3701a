#include "common/ini/ProfileFile.h"
#include "common/ini/ProfileFunctions.h"
#include "tests/common/ini/ProfileTestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// 258 letters then a character outside the BMP, which takes two UTF-16 units.
QString PairAtCut() {
    // The text is 260 UTF-16 units long, so a cut after 259 would fall inside the surrogate pair.
    return QString(258, u'a') + u"\U0001F600"_s;
}

QByteArray CatalogLines() {
    // Holds a trap for each case below: a key before any section, a key given twice in different
    // case, a comment that looks like a key, a line without an equals sign and a second section of
    // the same name.
    return QByteArrayLiteral("; comment=not a key\n"
                             "orphan=before any section\n"
                             "[Game]\n"
                             "  Title =  星际 Racer  \n"
                             "empty=\n"
                             "dup=first\n"
                             "DUP=second\n"
                             "long=") +
           QByteArray(300, 'a') + "\npair=" + PairAtCut().toUtf8() +
           QByteArrayLiteral("\n"
                             "#hash=comment\n"
                             "novalue\n"
                             "\n"
                             "[ game ]\n"
                             "extra=only in the second section of that name\n"
                             "[Other]\n"
                             "key=other\n"
                             "[Äpfel]\n"
                             "Schlüssel = x\n");
}

// nSize counts UTF-16 units including room for a terminating null, so 260 yields at most 259 units
// and 1 yields an empty string.
struct ReadCase {
    const char* pszName;
    QString strSection;
    QString strKey;
    QString strDefault;
    int nSize;
    QString strExpected;
};

class ProfileRead : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        QByteArray baData = CatalogLines();
        // The parameter picks the file form: true adds the UTF-8 byte order mark and turns each LF
        // into CRLF, with the expected values unchanged.
        if (GetParam())
            baData = "\xEF\xBB\xBF" + baData.replace("\n", "\r\n");
        m_strPath = m_dir.filePath(u"gamecfg.dat"_s);
        WriteBytes(m_strPath, baData);
    }
    // Each test gets its own fixture, and the folder is deleted with it.
    QTemporaryDir m_dir;
    QString m_strPath;
};

TEST_P(ProfileRead, ReturnsValueDefaultOrCutText) {
    // A key that is present but empty gives an empty string, not the default. The default itself
    // is cut like a value: 300 letters come back as 259. For the pair, size 260 gives 258 letters
    // because half a pair is dropped, and size 261 gives all 260 units.
    const ReadCase cases[] = {
        {"case-insensitive and trimmed", u"game"_s, u"TITLE"_s, u"NULL"_s, 260, u"星际 Racer"_s},
        {"present but empty", u"Game"_s, u"empty"_s, u"NULL"_s, 260, QString()},
        {"missing key", u"Game"_s, u"missing"_s, u"NULL"_s, 260, u"NULL"_s},
        {"missing section", u"Nope"_s, u"title"_s, u"NULL"_s, 260, u"NULL"_s},
        {"first key wins", u"game"_s, u"Dup"_s, u"NULL"_s, 260, u"first"_s},
        {"first section wins", u"Game"_s, u"extra"_s, u"NULL"_s, 260, u"NULL"_s},
        {"cut to 259", u"Game"_s, u"long"_s, u"NULL"_s, 260, QString(259, u'a')},
        {"cut to 119", u"Game"_s, u"long"_s, u"NULL"_s, 120, QString(119, u'a')},
        {"no half surrogate", u"Game"_s, u"pair"_s, u"NULL"_s, 260, QString(258, u'a')},
        {"whole surrogate pair", u"Game"_s, u"pair"_s, u"NULL"_s, 261, PairAtCut()},
        {"buffer of one", u"Game"_s, u"title"_s, u"NULL"_s, 1, QString()},
        {"default cut too", u"Game"_s, u"missing"_s, QString(300, u'b'), 260, QString(259, u'b')},
        {"comment is no key", u"Game"_s, u"#hash"_s, u"NULL"_s, 260, u"NULL"_s},
        {"line without equals", u"Game"_s, u"novalue"_s, u"NULL"_s, 260, u"NULL"_s},
        {"key before any section", QString(), u"orphan"_s, u"NULL"_s, 260, u"NULL"_s},
        {"other section", u"OTHER"_s, u"Key"_s, u"NULL"_s, 260, u"other"_s},
        {"case beyond ASCII", u"äPFEL"_s, u"SCHLÜSSEL"_s, u"NULL"_s, 260, u"x"_s},
    };
    const ProfileFile file(m_strPath);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(file.GetString(c.strSection, c.strKey, c.strDefault, c.nSize), c.strExpected);
        EXPECT_EQ(ReadProfileString(m_strPath, c.strSection, c.strKey, c.strDefault, c.nSize),
                  c.strExpected);
    }
}

// The generator names the two runs Lf and CrlfWithBom in the test output.
INSTANTIATE_TEST_SUITE_P(LineEndings, ProfileRead, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CrlfWithBom" : "Lf"; });

TEST(ProfileReadInt, TakesSignAndLeadingDigits) {
    struct IntCase {
        const char* pszKey;
        int nExpected;
    };
    const IntCase cases[] = {
        {"plain", 42},
        {"negative", -7},
        {"plus", 5},
        {"trailing", 12},
        {"word", 0},
        {"empty", 0},
        {"blanks", 8},
        {"sign", 0},
        {"zeros", 7},
        {"max", std::numeric_limits<int>::max()},
        {"wrap", std::numeric_limits<int>::min()},
        {"all ones", -1},
        {"two to the 32", 0},
        {"huge", 1215752191},
        {"tiny", -1215752191},
        {"quoted", 12},
        {"single quoted", -3},
        {"half quoted", 0},
        {"missing", 99},
    };
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"usercfg.dat"_s);
    WriteBytes(strPath, "[JovraVer]\nplain=42\nnegative=-7\nplus=+5\ntrailing=12abc\nword=abc\n"
                        "empty=\nblanks=  8  \nsign=-\nzeros=007\nmax=2147483647\n"
                        "wrap=2147483648\nall ones=4294967295\ntwo to the 32=4294967296\n"
                        "huge=99999999999\ntiny=-99999999999\nquoted=\"12\"\n"
                        "single quoted='-3'\nhalf quoted=\"12\n");
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.pszKey);
        EXPECT_EQ(ReadProfileInt(strPath, u"jovraver"_s, QLatin1String(c.pszKey), 99), c.nExpected);
    }
}

TEST(ProfileReadValue, LoseOnePairOfMatchingQuotes) {
    struct QuoteCase {
        const char* pszLine;
        QString strExpected;
    };
    const QuoteCase cases[] = {
        {"k=\"v\"", u"v"_s},
        {"k='v'", u"v"_s},
        {"k = \" padded \" ", u" padded "_s},
        {"k=\"\"", QString()},
        {"k=\"", u"\""_s},
        {"k=\"v'", u"\"v'"_s},
        {"k=\"a\" and \"b\"", u"a\" and \"b"_s},
        {"k=\"\"v\"\"", u"\"v\""_s},
        {"k=v\"", u"v\""_s},
        {"k=\"星际\"", u"星际"_s},
    };
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"gamecfg.dat"_s);
    for (const QuoteCase& c : cases) {
        SCOPED_TRACE(c.pszLine);
        WriteBytes(strPath, QByteArray("[a]\n") + c.pszLine + '\n');
        EXPECT_EQ(ReadProfileString(strPath, u"a"_s, u"k"_s, u"NULL"_s), c.strExpected);
    }
}

TEST(ProfileReadLines, EndAtLfCrLfOrALoneCr) {
    struct LineCase {
        const char* pszName;
        QByteArray baFile;
    };
    const LineCase cases[] = {
        {"LF", "[a]\nx=1\n[b]\nk=v\n"},
        {"CR LF", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        {"CR only", "[a]\rx=1\r[b]\rk=v\r"},
        {"CR CR LF", "[a]\r\r\nx=1\r\r\n[b]\r\r\nk=v\r\r\n"},
        {"mixed, unterminated", "[a]\rx=1\n\r\n[b]\r\nk=v"},
    };
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"gamecfg.dat"_s);
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteBytes(strPath, c.baFile);
        const ProfileFile file(strPath);
        EXPECT_EQ(file.GetString(u"a"_s, u"x"_s, u"NULL"_s), u"1"_s);
        EXPECT_EQ(file.GetInt(u"a"_s, u"x"_s, 0), 1);
        EXPECT_EQ(file.GetString(u"b"_s, u"k"_s, u"NULL"_s), u"v"_s);
        EXPECT_EQ(file.GetString(u"a"_s, u"k"_s, u"NULL"_s), u"NULL"_s);
    }
}

TEST(ProfileReadUnavailable, MissingOrUnreadableFileGivesDefaults) {
    QTemporaryDir dir;
    const QString strMissing = dir.filePath(u"usercfg.dat"_s);
    // A folder in place of the file exists but cannot be read as one.
    const QString strFolder = dir.filePath(u"folder"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    for (const QString& strPath : {strMissing, strFolder}) {
        SCOPED_TRACE(qPrintable(strPath));
        EXPECT_EQ(ReadProfileString(strPath, u"system"_s, u"exit"_s, QString()), QString());
        EXPECT_EQ(ReadProfileString(strPath, u"TITLE"_s, u"1"_s, u"NULL"_s), u"NULL"_s);
        EXPECT_EQ(ReadProfileInt(strPath, u"jovraver"_s, u"old"_s, 0), 0);
    }
    // A file that does not exist still counts as readable, unlike the folder, although both give
    // defaults. Callers can thus tell a profile not yet written from one that cannot be read.
    EXPECT_TRUE(ProfileFile(strMissing).IsReadable());
    EXPECT_FALSE(ProfileFile(strFolder).IsReadable());
}

} // namespace
