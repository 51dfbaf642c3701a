#include "common/ini/ProfileFile.h"
#include "common/ini/ProfileFunctions.h"
#include "tests/common/ini/ProfileTestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Arguments of one WriteProfileString call; the path comes from the test.
struct Write {
    QString strSection;
    QString strKey;
    QString strValue;
};

// A file before, the calls made on it in order, and the exact bytes expected afterwards.
struct WriteCase {
    const char* pszName;
    std::optional<QByteArray> baBefore; // no file at all when empty
    std::vector<Write> writes;
    QByteArray baAfter;
};

TEST(ProfileWrite, ChangesOnlyTheLinesWritten) {
    const WriteCase cases[] = {
        {"replace in place",
         "; top comment\n[a]\nx=1\n\n; note\n  y = 2  \n[b]\ny=3\n",
         {{u"A"_s, u"Y"_s, u"20"_s}},
         "; top comment\n[a]\nx=1\n\n; note\ny=20\n[b]\ny=3\n"},
        {"append after the last key",
         "[a]\nx=1\n\n[b]\nz=2\n",
         {{u"a"_s, u"new"_s, u"v"_s}, {u"b"_s, u"more"_s, u"w"_s}},
         "[a]\nx=1\nnew=v\n\n[b]\nz=2\nmore=w\n"},
        {"new section at the end",
         "[a]\nx=1\n",
         {{u"c"_s, u"k"_s, u"v"_s}},
         "[a]\nx=1\n[c]\nk=v\n"},
        {"file created",
         std::nullopt,
         {{u"system"_s, u"autostart"_s, u"0"_s}},
         "[system]\nautostart=0\n"},
        {"line breaks become spaces",
         "[a]\n",
         {{u"a"_s, u"k"_s, u"x\r\n[evil]\nk=1"_s}, {u"a"_s, u"m\nn"_s, u"v"_s}},
         "[a]\nk=x  [evil] k=1\nm n=v\n"},
        {"CRLF kept and used for new lines",
         "[a]\r\nx=1\r\n",
         {{u"a"_s, u"x"_s, u"2"_s}, {u"a"_s, u"y"_s, u"3"_s}, {u"b"_s, u"z"_s, u"4"_s}},
         "[a]\r\nx=2\r\ny=3\r\n[b]\r\nz=4\r\n"},
        {"BOM kept",
         "\xEF\xBB\xBF[a]\nx=1\n",
         {{u"a"_s, u"x"_s, u"2"_s}},
         "\xEF\xBB\xBF[a]\nx=2\n"},
        {"first match written",
         "[a]\nk=1\nK=2\n[A]\nk=3\n",
         {{u"A"_s, u"k"_s, u"9"_s}},
         "[a]\nk=9\nK=2\n[A]\nk=3\n"},
        {"first match beyond ASCII",
         "[Äpfel]\nschlüssel=1\n",
         {{u"äPFEL"_s, u"SCHLÜSSEL"_s, u"2"_s}},
         "[Äpfel]\nschlüssel=2\n"},
        {"last line without newline", "[a]\nx=1", {{u"a"_s, u"y"_s, u"2"_s}}, "[a]\nx=1\ny=2\n"},
        {"bytes that are no UTF-8 kept",
         "[a]\nraw=\xFF\xFE\nx=1\n",
         {{u"a"_s, u"x"_s, u"2"_s}},
         "[a]\nraw=\xFF\xFE\nx=2\n"},
        {"CR-only file",
         "[a]\rx=1\r[b]\ry=2\r",
         {{u"a"_s, u"x"_s, u"5"_s}, {u"a"_s, u"z"_s, u"6"_s}, {u"c"_s, u"k"_s, u"7"_s}},
         "[a]\rx=5\rz=6\r[b]\ry=2\r[c]\rk=7\r"},
        {"CR CR LF kept",
         "[a]\r\r\nx=1\r\r\n",
         {{u"a"_s, u"x"_s, u"2"_s}, {u"a"_s, u"y"_s, u"3"_s}},
         "[a]\r\r\nx=2\ry=3\r\r\n"},
        {"CR line added before an LF line",
         "[a]\rx=1\n\n[b]\n",
         {{u"a"_s, u"y"_s, u"2"_s}},
         "[a]\rx=1\ny=2\r\n\n[b]\n"},
        {"quoted value replaced", "[a]\nk=\"old\"\n", {{u"a"_s, u"k"_s, u"new"_s}}, "[a]\nk=new\n"},
        {"section name holding ]",
         "[a]b]\nx=1\n",
         {{u"a]b"_s, u"x"_s, u"2"_s}, {u"a"_s, u"x"_s, u"3"_s}},
         "[a]b]\nx=2\n[a]\nx=3\n"},
        {"names padded with blanks",
         "[a]\nx=1\n",
         {{u" a "_s, u"\tx "_s, u"2"_s}, {u" b"_s, u"y "_s, u"3"_s}},
         "[a]\nx=2\n[b]\ny=3\n"},
        {"text in Chinese",
         std::nullopt,
         {{u"GAMEDIR"_s, u"1234"_s, u"/游戏/星际 Racer/run"_s}},
         "[GAMEDIR]\n1234=/游戏/星际 Racer/run\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        QTemporaryDir dir;
        const QString strPath = dir.filePath(u"gamecfg.dat"_s);
        if (c.baBefore)
            WriteBytes(strPath, *c.baBefore);
        for (const Write& w : c.writes)
            EXPECT_TRUE(WriteProfileString(strPath, w.strSection, w.strKey, w.strValue));
        EXPECT_EQ(ReadBytes(strPath), c.baAfter);
    }
}

// After each write the file in memory answers as a fresh load of what it saves.
TEST(ProfileWrite, AnswersAsAFreshLoadOfTheSavedFile) {
    struct FreshCase {
        const char* pszName;
        QByteArray baBefore;
        Write write;
        Write read; // its strValue is the default
    };
    const FreshCase cases[] = {
        {"padded key", "[a]\n", {u"a"_s, u" k "_s, u"v"_s}, {u"a"_s, u"k"_s, u"-"_s}},
        {"padded section", "[a]\n", {u" s "_s, u"k"_s, u"v"_s}, {u"s"_s, u"k"_s, u"-"_s}},
        {"padded read", "[a]\n", {u"a"_s, u"k"_s, u"v"_s}, {u" a"_s, u"k\t"_s, u"-"_s}},
        {"section holding ]", "", {u"a]b"_s, u"k"_s, u"v"_s}, {u"a]b"_s, u"k"_s, u"-"_s}},
        {"section holding ] read short", "", {u"a]b"_s, u"k"_s, u"v"_s}, {u"a"_s, u"k"_s, u"-"_s}},
        {"key starting with #", "[a]\n", {u"a"_s, u"#k"_s, u"v"_s}, {u"a"_s, u"#k"_s, u"-"_s}},
        {"key starting with ;", "[a]\n", {u"a"_s, u";k"_s, u"v"_s}, {u"a"_s, u";k"_s, u"-"_s}},
        {"key holding =", "[a]\n", {u"a"_s, u"k=x"_s, u"v"_s}, {u"a"_s, u"k"_s, u"-"_s}},
        {"key holding = read whole",
         "[a]\n",
         {u"a"_s, u"k=x"_s, u"v"_s},
         {u"a"_s, u"k=x"_s, u"-"_s}},
        {"key that is a header", "[a]\n", {u"a"_s, u"[b]"_s, u"v"_s}, {u"b"_s, u"k"_s, u"-"_s}},
        {"key and value making a header",
         "[a]\n",
         {u"a"_s, u"[b"_s, u"]"_s},
         {u"a"_s, u"[b"_s, u"-"_s}},
        {"quoted value", "[a]\n", {u"a"_s, u"k"_s, u"\"v\""_s}, {u"a"_s, u"k"_s, u"-"_s}},
        {"CR-only file, new key", "[a]\rx=1\r", {u"a"_s, u"k"_s, u"v"_s}, {u"a"_s, u"k"_s, u"-"_s}},
        {"CR-only file, old key", "[a]\rx=1\r", {u"a"_s, u"x"_s, u"2"_s}, {u"a"_s, u"x"_s, u"-"_s}},
        {"CR-only file, new section",
         "[a]\rx=1",
         {u"b"_s, u"k"_s, u"v"_s},
         {u"a"_s, u"x"_s, u"-"_s}},
        {"CR-only file, after new section",
         "[a]\rx=1",
         {u"b"_s, u"k"_s, u"v"_s},
         {u"b"_s, u"k"_s, u"-"_s}},
    };
    for (const FreshCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        QTemporaryDir dir;
        const QString strPath = dir.filePath(u"gamecfg.dat"_s);
        WriteBytes(strPath, c.baBefore);
        ProfileFile file(strPath);
        file.SetString(c.write.strSection, c.write.strKey, c.write.strValue);
        ASSERT_TRUE(file.Save());
        const ProfileFile fresh(strPath);
        const Write& r = c.read;
        EXPECT_EQ(file.GetString(r.strSection, r.strKey, r.strValue),
                  fresh.GetString(r.strSection, r.strKey, r.strValue));
        EXPECT_EQ(file.GetInt(r.strSection, r.strKey, -9),
                  fresh.GetInt(r.strSection, r.strKey, -9));
        EXPECT_EQ(file.Serialise(), fresh.Serialise());
    }
}

// The second write names the section in capitals and must join the existing [jovraver] instead of
// opening a second one. The new key keeps the spelling it was written with, "Version", and is
// still found as "version".
TEST(ProfileWrite, WrittenValuesReadBack) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"usercfg.dat"_s);
    ASSERT_TRUE(WriteProfileString(strPath, u"jovraver"_s, u"lasttime"_s, u"1700000000"_s));
    ASSERT_TRUE(WriteProfileString(strPath, u"JOVRAVER"_s, u"Version"_s, u"2.1.0"_s));
    ASSERT_TRUE(WriteProfileString(strPath, u"system"_s, u"exit"_s, u"1"_s));
    EXPECT_EQ(ReadProfileInt(strPath, u"jovraver"_s, u"LASTTIME"_s, 0), 1700000000);
    EXPECT_EQ(ReadProfileString(strPath, u"jovraver"_s, u"version"_s, QString(), 120), u"2.1.0"_s);
    EXPECT_EQ(ReadProfileString(strPath, u"System"_s, u"exit"_s, QString(), 120), u"1"_s);
    EXPECT_EQ(ReadBytes(strPath),
              "[jovraver]\nlasttime=1700000000\nVersion=2.1.0\n[system]\nexit=1\n");
}

TEST(ProfileWrite, BatchSeesItsOwnWritesAndSavesOnce) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"Usedcfg.dat"_s);
    WriteBytes(strPath, "[TOOL]\nSIZE=1\n1=500\n");
    QString strSeen;
    // All changes are made on the one object handed to the callback. The GetString inside it has
    // to return "700" for a key set two calls earlier, before Edit has returned.
    ASSERT_TRUE(ProfileFile::Edit(strPath, [&](ProfileFile& file) {
        file.SetString(u"TOOL"_s, u"1"_s, u"600"_s);
        file.SetString(u"TOOL"_s, u"2"_s, u"700"_s);
        file.SetString(u"TOOL"_s, u"SIZE"_s, u"2"_s);
        file.SetString(u"TITLE"_s, u"2"_s, u"工具"_s);
        strSeen = file.GetString(u"tool"_s, u"2"_s, u"NULL"_s);
    }));
    EXPECT_EQ(strSeen, u"700"_s);
    // Existing keys change where they stand, the new key 2 goes below the last key of [TOOL], and
    // [TITLE] is added at the end.
    EXPECT_EQ(ReadBytes(strPath), "[TOOL]\nSIZE=2\n1=600\n2=700\n[TITLE]\n2=工具\n");
}

TEST(ProfileWrite, UnchangedValueLeavesFileUntouched) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"usercfg.dat"_s);
    WriteBytes(strPath, "[system]\nautostart = 0\n");
    // A rewrite with equal bytes could not be told from no write by the content, so the file is
    // dated one day back and any save would show in its time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        // setFileTime needs an open file; the block closes it again before the profile write
        // starts.
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Setting the value already there counts as success, and the spaces around "=" stay because
    // the line is not written anew.
    EXPECT_TRUE(WriteProfileString(strPath, u"SYSTEM"_s, u"AutoStart"_s, u"0"_s));
    EXPECT_EQ(QFileInfo(strPath).lastModified(), old);
    EXPECT_EQ(ReadBytes(strPath), "[system]\nautostart = 0\n");
}

TEST(ProfileWrite, SaveKeepsPermissions) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"usercfg.dat"_s);
    WriteBytes(strPath, "[system]\nexit=0\n");
    // Owner may read and write, group and others may read. A save that put a new file in place
    // without copying the mode could lose the last two.
    const QFile::Permissions perms =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(strPath, perms));
    ASSERT_TRUE(WriteProfileString(strPath, u"system"_s, u"exit"_s, u"1"_s));
    // Qt also reports what the current user may do through the ReadUser and WriteUser flags. They
    // are not part of perms and are masked out before comparing.
    EXPECT_EQ(QFileInfo(strPath).permissions() & ~(QFile::ReadUser | QFile::WriteUser), perms);
}

TEST(ProfileWrite, FailsWithoutTouchingWhatCannotBeWritten) {
    QTemporaryDir dir;
    // A folder stands where the file should be; the write must report failure and leave the folder
    // there.
    const QString strFolder = dir.filePath(u"Normalcfg.dat"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Normalcfg.dat"_s));
    EXPECT_FALSE(WriteProfileString(strFolder, u"NormalTool"_s, u"SIZE"_s, u"0"_s));
    EXPECT_TRUE(QFileInfo(strFolder).isDir());

    // Here the parent folder GameTool does not exist, and the write fails without producing the
    // file.
    const QString strNoFolder = dir.filePath(u"GameTool/1234.dat"_s);
    EXPECT_FALSE(WriteProfileString(strNoFolder, u"TOOL"_s, u"SIZE"_s, u"0"_s));
    EXPECT_FALSE(QFileInfo::exists(strNoFolder));
}

} // namespace
