/*
 * Checks three helpers of an installation: swapping a staged folder into its target's place,
 * judging whether a disk has room, and adding up the unpacked size of a zip. Each test works on
 * real files in its own temporary folder, and none depends on another.
 */
#include "common/install/FolderSwap.h"
#include "common/install/InstallSpace.h"
#include "common/zip/PackageSize.h"

#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FolderSwapTest, TheStagedFolderTakesTheTargetsPlaceWholeOrNotAtAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strTarget = dir.filePath(u"LocalGameTool/77"_s);
    // The trailing slash must be dropped before the suffix is added, or the staging folder would
    // end up inside the target instead of beside it.
    const QString strStaging = StagingFolderBeside(strTarget + u'/');
    EXPECT_EQ(strStaging, dir.filePath(u"LocalGameTool/77.staging"_s));

    // No target yet.
    ASSERT_TRUE(QDir().mkpath(strStaging + u"/bin"_s));
    ASSERT_TRUE(WriteFileBytes(strStaging + u"/bin/run.sh"_s, "one"));
    ASSERT_TRUE(ReplaceFolder(strStaging, strTarget));
    EXPECT_TRUE(QFile::exists(strTarget + u"/bin/run.sh"_s));
    EXPECT_FALSE(QFile::exists(strStaging));

    // An existing target: its old content goes.
    ASSERT_TRUE(QDir().mkpath(strStaging));
    ASSERT_TRUE(WriteFileBytes(strStaging + u"/run2.sh"_s, "two"));
    ASSERT_TRUE(ReplaceFolder(strStaging, strTarget));
    // run2.sh is all that remains: the old bin folder is gone, so the target was replaced and not
    // merged.
    EXPECT_EQ(QDir(strTarget).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"run2.sh"_s});
    EXPECT_FALSE(QFile::exists(strStaging));

    // Nothing staged: the target stays.
    EXPECT_FALSE(ReplaceFolder(strStaging, strTarget));
    EXPECT_TRUE(QFile::exists(strTarget + u"/run2.sh"_s));
}

TEST(InstallSpaceTest, RoomIsTheUnpackedSizeWithAMarginAndIsCheckedOnTheFolder) {
    // 100 MiB must ask for more than 110 MiB, a margin above a tenth, and even an empty package
    // needs some room.
    EXPECT_GT(RoomNeeded(100 * 1024 * 1024), 110 * 1024 * 1024);
    EXPECT_GT(RoomNeeded(0), 0);
    QTemporaryDir dir;
    EXPECT_TRUE(HasRoomFor(dir.path(), 1024));
    // 2^60 bytes is one EiB, more than a test machine's disk has free.
    EXPECT_FALSE(HasRoomFor(dir.path(), qint64(1) << 60));
}

TEST(PackageSizeTest, UnpackedSizeAddsTheEntriesSizes) {
    QTemporaryDir dir;
    const QString strZip = dir.filePath(u"p.zip"_s);
    ASSERT_TRUE(
        WriteZip(strZip, {FolderEntry("tool/"), UnixEntry("tool/a", QByteArray(1000, 'a'), 0100644),
                          UnixEntry("tool/b", QByteArray(234, 'b'), 0100755)}));
    // 1000 + 234 = 1234; the folder entry adds nothing.
    EXPECT_EQ(UnpackedSize(strZip), 1234);
    ASSERT_TRUE(WriteFileBytes(strZip, "not a zip"));
    // An unreadable package gives no size at all, which differs from a size of 0.
    EXPECT_EQ(UnpackedSize(strZip), std::nullopt);
}

} // namespace
