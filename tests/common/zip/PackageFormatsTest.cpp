#include "common/zip/ExtractPackage.h"
#include "common/zip/PackageSize.h"
#include "tests/support/PublisherArchives.h"
#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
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
    ASSERT_EQ(RunArchiver(
                  u"bsdtar"_s,
                  {u"--format"_s, u"cpio"_s, u"-cf"_s, dir.filePath(u"pkg.cpio"_s), u"text.zip"_s},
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

// A self-extractor or script stub put before a zip64 archive, its offsets left as they were; the
// extended timestamps lie behind it too.
TEST(PackageFormatsTest, Zip64EndRecordsBehindAPrefixAreFound) {
    const ScopedUmask umask(022);
    QTemporaryDir dir;
    const QString strSource = dir.filePath(u"source"_s);
    ASSERT_TRUE(QDir().mkpath(strSource + u"/Tool/bin"_s));
    ASSERT_TRUE(WriteFileBytes(strSource + u"/Tool/bin/run.sh"_s, "#!/bin/sh\n"));
    ASSERT_TRUE(WriteFileBytes(strSource + u"/Tool/data.txt"_s, QByteArray(5000, 'd')));
    QFile::setPermissions(strSource + u"/Tool/bin/run.sh"_s,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup);
    const QString strZip = dir.filePath(u"zip64.zip"_s);
    ASSERT_EQ(RunArchiver(u"zip"_s, {u"-q"_s, u"-r"_s, u"-fz"_s, strZip, u"Tool"_s}, strSource), 0);
    const QByteArray stub = "#!/bin/sh\nexec unzip \"$0\"\n" + QByteArray(4000, '#') + '\n';
    const QString strPrefixed = dir.filePath(u"prefixed.zip"_s);
    ASSERT_TRUE(WriteFileBytes(strPrefixed, stub + ReadFileBytes(strZip)));
    ASSERT_TRUE(ReadFileBytes(strZip).contains(QByteArrayView("PK\x06\x06", 4)));
    for (const QString& strPackage : {strZip, strPrefixed}) {
        SCOPED_TRACE(strPackage.toStdString());
        const QString strReference = strPackage + u".reference"_s;
        ASSERT_LE(RunArchiver(u"unzip"_s, {u"-q"_s, u"-o"_s, strPackage, u"-d"_s, strReference},
                              dir.path()),
                  1);
        const QString strTarget = strPackage + u".out"_s;
        ASSERT_TRUE(ExtractPackage(strPackage, strTarget, true));
        const QMap<QString, QString> reference = TreeSnapshot(strReference + u"/Tool"_s);
        ASSERT_EQ(reference.size(), 3);
        EXPECT_EQ(TreeSnapshot(strTarget), reference);
    }
}

// An entry of more than 4 GiB and one stored past the first 4 GiB of the archive, as Python's
// zipfile writes them; the zeros are holes in the archive and in the files written.
TEST(PackageFormatsTest, Zip64EntriesAndOffsetsPastFourGiB) {
    QTemporaryDir dir;
    const QString strZip = dir.filePath(u"large.zip"_s);
    FixtureEntry big;
    big.name = "Tool/big.bin";
    big.nZeros = (4ll << 30) + 10;
    big.data = "tail";
    big.nMethod = 0;
    FixtureEntry after;
    after.name = "Tool/after.txt";
    after.data = "after 4 GiB";
    ASSERT_TRUE(WriteZip(strZip, {big, after}));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(strZip).constData(), &st), 0);
    if (qint64(st.st_blocks) * 512 > (1ll << 30))
        GTEST_SKIP() << "the file system here keeps no sparse files: 4 GiB would be written";
    QProcess unzip;
    unzip.start(u"unzip"_s, {u"-p"_s, strZip, u"Tool/after.txt"_s});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    ASSERT_EQ(unzip.readAllStandardOutput(), after.data);

    EXPECT_EQ(UnpackedSize(strZip), big.nZeros + 4 + after.data.size());
    const QString strTarget = dir.filePath(u"out"_s);
    ASSERT_TRUE(ExtractPackage(strZip, strTarget, true));
    EXPECT_EQ(ReadFileBytes(strTarget + u"/after.txt"_s), after.data);
    QFile written(strTarget + u"/big.bin"_s);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.size(), big.nZeros + 4);
    ASSERT_TRUE(written.seek(big.nZeros - 2));
    EXPECT_EQ(written.readAll(), QByteArray(2, '\0') + "tail");
}

} // namespace
