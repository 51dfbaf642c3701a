#include "common/zip/ExtractPackage.h"
#include "common/zip/PackageSize.h"
#include "tests/support/PublisherArchives.h"
#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Recognised by content, not by name: each also under a name of another format.
TEST(PackageFormatsTest, EveryPublishersArchiveUnpacksAsItsOwnExtractorUnpacksIt) {
    const ScopedUmask umask(022);
    QTemporaryDir dir;
    const QList<PublisherArchive> archives = WritePublisherArchives(dir.path());
    ASSERT_EQ(archives.size(), 11);
    int nRow = 0;
    for (const PublisherArchive& archive : archives) {
        SCOPED_TRACE(archive.strName.toStdString());
        const QMap<QString, QString> reference = TreeSnapshot(archive.strReference);
        ASSERT_GE(reference.size(), 2);
        const QString strMisnamed =
            dir.filePath(archive.strPath.endsWith(u".zip"_s) ? u"misnamed-%1.7z"_s.arg(nRow)
                                                             : u"misnamed-%1.zip"_s.arg(nRow));
        ASSERT_TRUE(QFile::copy(archive.strPath, strMisnamed));
        for (const QString& strPackage : {archive.strPath, strMisnamed}) {
            const QString strTarget = dir.filePath(u"out/%1"_s.arg(nRow++));
            ASSERT_TRUE(ExtractPackage(strPackage, strTarget, true, {}, {}, PackageFormats::Tool));
            EXPECT_EQ(TreeSnapshot(strTarget), reference);
            EXPECT_GT(UnpackedSize(strPackage, PackageFormats::Tool).value_or(0), 0);
            // Client packages are zip archives only.
            const bool bZip = archive.strPath.endsWith(u".zip"_s);
            EXPECT_EQ(ExtractPackage(strPackage, strTarget + u"-client"_s, true), bZip);
            EXPECT_EQ(UnpackedSize(strPackage).has_value(), bZip);
        }
    }
}

TEST(PackageFormatsTest, WhatIsNoPackageIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath(u"text.zip"_s), QByteArray(4096, 'x')));
    ASSERT_EQ(RunArchiver(u"bsdtar"_s, {u"--format"_s, u"cpio"_s, u"-cf"_s,
                                        dir.filePath(u"pkg.cpio"_s), u"text.zip"_s},
                          dir.path()),
              0);
    for (const char* pszName : {"text.zip", "pkg.cpio"}) {
        SCOPED_TRACE(pszName);
        EXPECT_EQ(ExtractPackageResult(dir.filePath(QString::fromLatin1(pszName)),
                                       dir.filePath(u"refused"_s), true, {}, {},
                                       PackageFormats::Tool),
                  ZR_NOFILE);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"refused"_s)));
}

} // namespace
