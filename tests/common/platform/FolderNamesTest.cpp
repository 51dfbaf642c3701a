/*
 * Checks the listing of a folder's entry names against real temporary folders. Hidden files,
 * subfolders and links to existing targets count as entries, dangling links do not, and a path
 * that cannot be listed gives an empty set.
 */
#include "common/platform/FolderNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The temporary QFile closes at the end of the statement and leaves an empty file behind.
bool WriteEmpty(const QString& strPath) {
    return QFile(strPath).open(QIODevice::WriteOnly);
}

} // namespace

TEST(FolderNames, NamesEveryEntryButLinksThatLeadNowhere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteEmpty(dir.filePath(QStringLiteral("1001.png"))));
    ASSERT_TRUE(WriteEmpty(dir.filePath(QStringLiteral(".hidden"))));
    ASSERT_TRUE(WriteEmpty(dir.filePath(QStringLiteral("游戏 图标.png"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("1001.png")),
                            dir.filePath(QStringLiteral("link.png"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.png")),
                            dir.filePath(QStringLiteral("dangling.png"))));

    // Six entries were created and five are expected, since the target of dangling.png never
    // existed. The result is a set, so the order in which the file system lists entries does not
    // matter.
    EXPECT_EQ(FolderEntryNames(dir.path()),
              (QSet<QString>{QStringLiteral("1001.png"), QStringLiteral(".hidden"),
                             QStringLiteral("游戏 图标.png"), QStringLiteral("folder.png"),
                             QStringLiteral("link.png")}));
    // As the folder's path is usually written: with its separator.
    EXPECT_EQ(FolderEntryNames(dir.path() + u'/').size(), 5);
}

TEST(FolderNames, AFolderThatCannotBeReadHasNoNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteEmpty(dir.filePath(QStringLiteral("file"))));
    // A missing path and a regular file give the same result as an empty folder, so a caller
    // cannot tell these apart by the returned set.
    EXPECT_TRUE(FolderEntryNames(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(FolderEntryNames(dir.filePath(QStringLiteral("file"))).isEmpty());
}
