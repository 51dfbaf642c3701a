/*
 * Checks that writers working on one profile file at the same time lose none of each other's keys,
 * and that a failed save leaves the old file as it was. Each writer uses its own key prefix, so
 * every key must be present at the end, whatever the order of the writes. The second writer is a
 * thread in one test and a helper process in the others.
 */
#include "common/ini/ProfileFile.h"
#include "common/ini/ProfileFunctions.h"
#include "tests/common/ini/ProfileTestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int KEYS_PER_WRITER = 150;

// One failed write turns the flag false for good. Each thread gets its own flag, which is read
// only after join().
void WriteKeys(const QString& strPath, const QString& strPrefix, bool* pbAllWritten) {
    for (int i = 0; i < KEYS_PER_WRITER; ++i) {
        *pbAllWritten &= WriteProfileString(strPath, u"shared"_s, strPrefix + QString::number(i),
                                            u"v%1"_s.arg(i));
    }
}

QProcess* StartWriter(QObject* pParent, const QStringList& args) {
    return StartHelper(pParent, QStringLiteral(PROFILE_WRITER_PATH), args);
}

TEST(ProfileConcurrency, TwoThreadsLoseNoKey) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"usercfg.dat"_s);
    bool bFirst = true;
    bool bSecond = true;
    std::thread first(WriteKeys, strPath, u"a"_s, &bFirst);
    std::thread second(WriteKeys, strPath, u"b"_s, &bSecond);
    first.join();
    second.join();
    EXPECT_TRUE(bFirst);
    EXPECT_TRUE(bSecond);
    ExpectAllKeys(strPath, {u"a"_s, u"b"_s}, KEYS_PER_WRITER);
}

TEST(ProfileConcurrency, TwoProcessesLoseNoKey) {
    QTemporaryDir dir;
    // The same file under a second spelling, as the programs build it with a doubled separator.
    const QString strPath = dir.filePath(u"usercfg.dat"_s);
    QObject owner;
    QProcess* pWriter = StartWriter(
        &owner, {dir.path() + u"//usercfg.dat"_s, u"p"_s, QString::number(KEYS_PER_WRITER)});
    // Waiting for the start lets both processes write during the same period.
    ASSERT_TRUE(pWriter->waitForStarted());
    bool bAllWritten = true;
    WriteKeys(strPath, u"t"_s, &bAllWritten);
    ASSERT_TRUE(pWriter->waitForFinished(60000));
    EXPECT_EQ(pWriter->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pWriter->exitCode(), 0);
    EXPECT_TRUE(bAllWritten);
    ExpectAllKeys(strPath, {u"p"_s, u"t"_s}, KEYS_PER_WRITER);
}

TEST(ProfileSaveFailure, SaveCutShortLeavesOldFileWhole) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"gamecfg.dat"_s);
    // The old content comes to 22,400 bytes, far more than the 4096 handed to the writer.
    QByteArray baBefore = "[TITLE]\n";
    for (int i = 1; i <= 500; ++i)
        baBefore += QByteArray::number(i) + "=" + QByteArray(40, 'x') + "\n";
    WriteBytes(strPath, baBefore);

    QObject owner;
    QProcess* pWriter = StartWriter(&owner, {strPath, u"k"_s, u"1"_s, u"4096"_s});
    ASSERT_TRUE(pWriter->waitForFinished(30000));
    EXPECT_EQ(pWriter->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(pWriter->exitCode(), 1);
    EXPECT_EQ(ReadBytes(strPath), baBefore);
    // entryList sorts by name, so the joined text is stable. A temporary file left behind, even a
    // hidden one, would show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' '),
              u"gamecfg.dat gamecfg.dat.lock"_s);
}

} // namespace
