#include "common/zip/FolderPath.h"
#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(FolderPathTest, ParentFolderIsThePathBeforeTheLastSlash) {
    struct Case {
        QString strPath;
        QString strParent;
    };
    // A trailing slash ends the path, so "/a/b/" gives "/a/b". The parent of "/a" is the root, not
    // an empty string, and a backslash does not count as a separator.
    const Case cases[] = {
        {u"/a/b/c"_s, u"/a/b"_s}, {u"/a/b/"_s, u"/a/b"_s}, {u"/a"_s, u"/"_s},
        {u"a/b"_s, u"a"_s},       {u"a"_s, QString()},     {u"a\\b"_s, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath.toStdString());
        EXPECT_EQ(ParentFolder(c.strPath), c.strParent);
    }
}

TEST(FolderPathTest, CreateFolderPathMakesEveryLevelWithinTheLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath(u"file"_s), "x"));
    const QString strDeep = dir.filePath(u"a/b/c"_s);
    // Folders of 200 characters up to the longest path the system takes.
    QString strOverLimit = dir.path();
    while (strOverLimit.size() + 201 <= MAX_PATH_CHARS)
        strOverLimit += u'/' + QString(200, u'l');
    strOverLimit += u'/' + QString(MAX_PATH_CHARS - strOverLimit.size() - 1, u'm');
    const QString strAtLimit = strOverLimit;
    strOverLimit += u'n';
    struct Case {
        QString strPath;
        bool bOk;
    };
    const Case cases[] = {
        {strDeep, true},
        {strDeep + u'/', true},
        {strAtLimit, true},
        {strOverLimit, false},
        {dir.filePath(u"file/sub"_s), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPath.toStdString());
        EXPECT_EQ(CreateFolderPath(c.strPath), c.bOk);
        EXPECT_EQ(IsExistingFolder(c.strPath), c.bOk);
    }
    EXPECT_FALSE(IsExistingFolder(dir.filePath(u"file"_s)));
    EXPECT_FALSE(IsExistingFolder(dir.filePath(u"missing"_s)));
}

TEST(FolderPathTest, DeleteFolderContentsEmptiesTheFolderAndLeavesLinkedFoldersAlone) {
    QTemporaryDir dir;
    const QString strTool = dir.filePath(u"LocalGameTool/7"_s);
    const QString strOutside = dir.filePath(u"outside"_s);
    ASSERT_TRUE(QDir().mkpath(strTool + u"/sub/deeper"_s));
    ASSERT_TRUE(QDir().mkpath(strOutside));
    ASSERT_TRUE(WriteFileBytes(strOutside + u"/keep"_s, "x"));
    for (const QString& strFile : {u"/tool"_s, u"/.hidden"_s, u"/sub/a"_s, u"/sub/deeper/b"_s})
        ASSERT_TRUE(WriteFileBytes(strTool + strFile, "x"));
    // A file without write permission must be deleted as well.
    QFile::setPermissions(strTool + u"/tool"_s, QFile::ReadOwner);
    // The link has to go, but what it points to must stay.
    ASSERT_TRUE(QFile::link(strOutside, strTool + u"/linked"_s));

    DeleteFolderContents(strTool);

    EXPECT_TRUE(IsExistingFolder(strTool));
    // Hidden and System are included so that a leftover ".hidden" or a dangling link would count
    // as not empty.
    EXPECT_TRUE(QDir(strTool).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                      QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(strOutside + u"/keep"_s));
}

TEST(FolderPathTest, DeleteFolderContentsOfNothingDeletesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath(u"keep"_s), "x"));
    const QString strOld = QDir::currentPath();
    // An empty path could be taken for the current folder, so that folder is moved to a temporary
    // one, where "keep" would reveal it.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    DeleteFolderContents(QString());
    DeleteFolderContents(dir.filePath(u"missing"_s));
    // The current folder belongs to the whole process and is restored before the temporary folder
    // is removed.
    QDir::setCurrent(strOld);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"keep"_s)));
}

} // namespace
