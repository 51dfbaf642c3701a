/*
 * Checks EditProfileFiles, which applies a list of edits to several profile files and reports the
 * result for each edit in m_bSaved as well as for the whole list. The tests cover a normal save,
 * one bad target among good ones, a save stopped by a file size limit, and two writers on the same
 * files. SetKey builds the edits and Leftovers looks for temporary files that a save did not
 * remove. The writer process takes a size limit, a key prefix, a count and then the files.
 */
#include "common/ini/ProfileFileSet.h"
#include "tests/common/ini/ProfileTestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int KEYS_PER_SET_WRITER = 100;

ProfileEdit SetKey(const QString& strPath, const QString& strKey, const QString& strValue) {
    // Captures by copy, because the edit runs after this function has returned and the caller's
    // temporary strings are gone.
    return {strPath, [=](ProfileFile& file) { file.SetString(u"shared"_s, strKey, strValue); }};
}

// Files left in the folder other than the targets and their lock files: temporary files.
QStringList Leftovers(const QString& strFolder, const QStringList& targets) {
    QStringList leftovers;
    // QDir leaves out hidden files unless asked, and a temporary file may well be hidden.
    for (const QString& strName : QDir(strFolder).entryList(QDir::Files | QDir::Hidden)) {
        if (!targets.contains(strName) && !strName.endsWith(u".lock"_s))
            leftovers << strName;
    }
    return leftovers;
}

// Each pass saves one new key to all the files in a single call, in the order of paths, so a test
// can make two writers name the files in opposite orders.
void WriteKeysToSet(const QStringList& paths, const QString& strPrefix, bool* pbAllSaved) {
    for (int i = 0; i < KEYS_PER_SET_WRITER; ++i) {
        std::vector<ProfileEdit> edits;
        for (const QString& strPath : paths)
            edits.push_back(SetKey(strPath, strPrefix + QString::number(i), u"v%1"_s.arg(i)));
        *pbAllSaved &= EditProfileFiles(edits);
    }
}

struct stat Stat(const QString& strPath) {
    // Zeroed first, so a failed stat() gives zeros rather than random values.
    struct stat info {};
    ::stat(QFile::encodeName(strPath).constData(), &info);
    return info;
}

QProcess* StartSetWriter(QObject* pParent, const QStringList& args) {
    return StartHelper(pParent, QStringLiteral(PROFILE_SET_WRITER_PATH), args);
}

TEST(ProfileFileSet, SavesEveryFileOfTheSet) {
    QTemporaryDir dir;
    const QString strKept = dir.filePath(u"kept.ini"_s);
    const QString strCrlf = dir.filePath(u"crlf.ini"_s);
    const QString strUnchanged = dir.filePath(u"same.ini"_s);
    WriteBytes(strKept, "[shared]\nk=old\n");
    ::chmod(QFile::encodeName(strKept).constData(), 0640);
    WriteBytes(strCrlf, "[shared]\r\nk=old\r\n");
    WriteBytes(strUnchanged, "[shared]\nk=same\n");
    // The inode number is compared after the save: replacing the file by a new one would normally
    // change it, even with equal content.
    const struct stat before = Stat(strUnchanged);
    QDir(dir.path()).mkpath(u"sub"_s);

    std::vector<ProfileEdit> edits = {
        SetKey(strKept, u"k"_s, u"new"_s),
        SetKey(strCrlf, u"k"_s, u"new"_s),
        // The same file under a second spelling: both edits reach one load of it.
        SetKey(dir.path() + u"//crlf.ini"_s, u"m"_s, u"2"_s),
        SetKey(strUnchanged, u"k"_s, u"same"_s),
    };
    QStringList created;
    for (int i = 0; i < 5; ++i) {
        created << u"new%1.ini"_s.arg(i);
        edits.push_back(SetKey(dir.filePath(u"sub/"_s + created.last()), u"k"_s, u"v"_s));
    }
    EXPECT_TRUE(EditProfileFiles(edits));
    // The edit that changes nothing and both edits of the doubled file must report success too.
    for (const ProfileEdit& edit : edits)
        EXPECT_TRUE(edit.m_bSaved) << qPrintable(edit.m_strPath);

    EXPECT_EQ(ReadBytes(strKept), "[shared]\nk=new\n");
    // The file had mode 0640 before the save and must keep it.
    EXPECT_EQ(Stat(strKept).st_mode & 0777, 0640u);
    // The changed line and the added one both follow the file's own CRLF endings.
    EXPECT_EQ(ReadBytes(strCrlf), "[shared]\r\nk=new\r\nm=2\r\n");
    EXPECT_EQ(Stat(strUnchanged).st_ino, before.st_ino) << "an unchanged file is not rewritten";
    for (const QString& strName : created)
        EXPECT_EQ(ReadBytes(dir.filePath(u"sub/"_s + strName)), "[shared]\nk=v\n");
    EXPECT_EQ(Leftovers(dir.path(), {u"kept.ini"_s, u"crlf.ini"_s, u"same.ini"_s}), QStringList());
    EXPECT_EQ(Leftovers(dir.filePath(u"sub"_s), created), QStringList());
}

TEST(ProfileFileSet, FileThatCannotBeWrittenFailsAlone) {
    struct FailCase {
        const char* pszName;
        QString strBadName;
        bool bBadIsFolder;
    };
    const FailCase cases[] = {
        {"folder missing", u"none/bad.ini"_s, false},
        {"target is a folder", u"bad.ini"_s, true},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        QTemporaryDir dir;
        if (c.bBadIsFolder)
            QDir(dir.path()).mkpath(c.strBadName);
        std::vector<ProfileEdit> edits;
        for (int i = 0; i < 6; ++i)
            edits.push_back(SetKey(dir.filePath(u"ok%1.ini"_s.arg(i)), u"k"_s, u"v"_s));
        // The bad target goes in fourth place, with three good files on each side, so a save that
        // stopped at the failure would be noticed.
        edits.insert(edits.begin() + 3, SetKey(dir.filePath(c.strBadName), u"k"_s, u"v"_s));
        EXPECT_FALSE(EditProfileFiles(edits));
        for (const ProfileEdit& edit : edits) {
            const bool bBad = edit.m_strPath.endsWith(c.strBadName);
            // The call as a whole fails, yet every good file must be reported as saved and hold
            // its new key.
            EXPECT_EQ(edit.m_bSaved, !bBad) << qPrintable(edit.m_strPath);
            if (!bBad) {
                EXPECT_EQ(ReadBytes(edit.m_strPath), "[shared]\nk=v\n");
            }
        }
    }
}

TEST(ProfileFileSet, SaveCutShortLeavesEveryFileOldOrNew) {
    QTemporaryDir dir;
    QByteArray baBig = "[shared]\n";
    // Makes 22,401 bytes in all, well over the limit of 4096 bytes. The other five files grow only
    // from 13 to 19 bytes, so just the file at index 2 can hit it.
    for (int i = 1; i <= 500; ++i)
        baBig += QByteArray::number(i) + "=" + QByteArray(40, 'x') + "\n";
    QStringList names;
    QStringList args = {u"4096"_s, u"k"_s, u"1"_s};
    for (int i = 0; i < 6; ++i) {
        names << u"f%1.ini"_s.arg(i);
        WriteBytes(dir.filePath(names.last()), i == 2 ? baBig : QByteArray("[shared]\na=1\n"));
        args << dir.filePath(names.last());
    }
    QObject owner;
    QProcess* pWriter = StartSetWriter(&owner, args);
    ASSERT_TRUE(pWriter->waitForFinished(30000));
    EXPECT_EQ(pWriter->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pWriter->exitCode(), 1);
    // One digit per file in argument order; the 0 is the big file.
    EXPECT_EQ(pWriter->readAllStandardOutput(), "1 1 0 1 1 1");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ReadBytes(dir.filePath(names[i])),
                  i == 2 ? baBig : QByteArray("[shared]\na=1\nk0=v0\n"));
    }
    EXPECT_EQ(Leftovers(dir.path(), names), QStringList());
}

TEST(ProfileFileSetConcurrency, SetsInOppositeOrderLoseNoKey) {
    QTemporaryDir dir;
    const QString strFirst = dir.filePath(u"a.ini"_s);
    const QString strSecond = dir.filePath(u"b.ini"_s);
    bool bForward = true;
    bool bBackward = true;
    // If locks were taken in list order, each thread could hold one file and wait for the other's,
    // and the test would hang.
    std::thread forward(WriteKeysToSet, QStringList{strFirst, strSecond}, u"f"_s, &bForward);
    std::thread backward(WriteKeysToSet, QStringList{strSecond, strFirst}, u"b"_s, &bBackward);
    forward.join();
    backward.join();
    EXPECT_TRUE(bForward);
    EXPECT_TRUE(bBackward);
    // Each file must hold 200 keys, 100 from each thread.
    ExpectAllKeys(strFirst, {u"f"_s, u"b"_s}, KEYS_PER_SET_WRITER);
    ExpectAllKeys(strSecond, {u"f"_s, u"b"_s}, KEYS_PER_SET_WRITER);
}

TEST(ProfileFileSetConcurrency, AnotherProcessLosesNoKey) {
    QTemporaryDir dir;
    // Enough files for one flush of the whole set, each written by both processes.
    QStringList paths;
    QStringList args = {u"0"_s, u"p"_s, QString::number(KEYS_PER_SET_WRITER)};
    for (int i = 0; i < 6; ++i) {
        paths << dir.filePath(u"f%1.ini"_s.arg(i));
        // The helper names the same files in reverse order and with a doubled separator, so
        // locking has to cope with both the order and the spelling.
        args << dir.path() + u"//f%1.ini"_s.arg(5 - i);
    }
    QObject owner;
    QProcess* pWriter = StartSetWriter(&owner, args);
    ASSERT_TRUE(pWriter->waitForStarted());
    bool bAllSaved = true;
    // Runs in this process while the helper writes its own 100 keys to the same six files.
    WriteKeysToSet(paths, u"t"_s, &bAllSaved);
    ASSERT_TRUE(pWriter->waitForFinished(120000));
    EXPECT_EQ(pWriter->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pWriter->exitCode(), 0);
    EXPECT_TRUE(bAllSaved);
    for (const QString& strPath : paths)
        ExpectAllKeys(strPath, {u"p"_s, u"t"_s}, KEYS_PER_SET_WRITER);
}

} // namespace
