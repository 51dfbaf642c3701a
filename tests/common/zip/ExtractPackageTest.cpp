#include "common/zip/ExtractPackage.h"
#include "tests/support/PublisherArchives.h"
#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class ExtractPackageTest : public ::testing::Test {
protected:
    QString Path(const QString& strRelative) const { return m_dir.filePath(strRelative); }

    // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed write
    // is recorded, yet the path is still returned and the test goes on.
    QString WritePackage(const QString& strName, const QList<FixtureEntry>& entries) {
        const QString strZip = Path(strName);
        EXPECT_TRUE(WriteZip(strZip, entries));
        return strZip;
    }

    // Deleted with its contents along with the fixture object. gtest makes a new fixture for each
    // test, so two tests can both write good.zip.
    QTemporaryDir m_dir;
};

FixtureEntry Entry(const QByteArray& name, const QByteArray& data) {
    FixtureEntry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

// Counts the links in /proc/self/fd, one per open descriptor. QDir::System is needed because links
// to pipes or sockets have no existing target path and would otherwise be left out. The listing's
// own descriptor may be counted too, but equally in each call, so only differences between two
// calls mean anything.
int OpenDescriptors() {
    return int(QDir(u"/proc/self/fd"_s)
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

TEST_F(ExtractPackageTest, TopFolderIsStrippedOnlyWhenAskedAtEitherSeparator) {
    FixtureEntry markedBySlash = Entry("Tool/cache/", {});
    const QList<FixtureEntry> tool = {
        FolderEntry("Tool/"),
        FolderEntry("Tool/bin/"),
        Entry("Tool/bin/run.exe", "run"),
        FolderEntry("Tool/docs/"),
        markedBySlash,
        Entry("readme.txt", "read me"),
    };
    struct Case {
        const char* pszName;
        QList<FixtureEntry> entries;
        bool bStrip;
        QStringList expected;
        const char* pszRunPath;
    };
    const Case cases[] = {
        {"strip",
         tool,
         true,
         {u"bin"_s, u"bin/run.exe"_s, u"cache"_s, u"docs"_s, u"readme.txt"_s},
         "bin/run.exe"},
        {"keep",
         tool,
         false,
         {u"Tool"_s, u"Tool/bin"_s, u"Tool/bin/run.exe"_s, u"Tool/cache"_s, u"Tool/docs"_s,
          u"readme.txt"_s},
         "Tool/bin/run.exe"},
        // As Windows PowerShell's Compress-Archive writes names.
        {"backslashes",
         {Entry("Tool\\bin\\run.exe", "run"), Entry("Tool\\readme.txt", "r")},
         true,
         {u"bin"_s, u"bin/run.exe"_s, u"readme.txt"_s},
         "bin/run.exe"},
        {"backslashes-kept",
         {Entry("Tool\\bin\\run.exe", "run")},
         false,
         {u"Tool"_s, u"Tool/bin"_s, u"Tool/bin/run.exe"_s},
         "Tool/bin/run.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const QString strName = QString::fromLatin1(c.pszName);
        const QString strTarget = Path(strName);
        ASSERT_TRUE(
            ExtractPackage(WritePackage(strName + u".zip"_s, c.entries), strTarget, c.bStrip));
        EXPECT_EQ(TreeBelow(strTarget), c.expected);
        EXPECT_EQ(ReadFileBytes(strTarget + u'/' + QString::fromLatin1(c.pszRunPath)), "run");
    }
}

TEST_F(ExtractPackageTest, HostileNamesLandInsideTheTarget) {
    struct Case {
        QByteArray name;
        bool bOk;
        // Paths relative to the target, including the folders made on the way; empty when the name
        // is refused.
        QStringList landed;
    };
    // Drive prefixes, leading separators and parent steps are dropped and the rest is extracted:
    // "a/../../b.txt" lands as "b.txt". A name that ends in ".." with no separator after it makes
    // the extraction fail.
    const Case cases[] = {
        {"C:\\x.txt", true, {u"x.txt"_s}},
        {"\\x.txt", true, {u"x.txt"_s}},
        {"..\\..\\x.txt", true, {u"x.txt"_s}},
        {"a\\..\\x.txt", true, {u"x.txt"_s}},
        {"a/../../b.txt", true, {u"b.txt"_s}},
        {"/etc/x", true, {u"etc"_s, u"etc/x"_s}},
        {"./../x.txt", true, {u"x.txt"_s}},
        {"..", false, {}},
        {"a/..", false, {}},
        {"a\\..", false, {}},
    };
    int nRow = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.constData());
        // Each row in its own sandbox: the package beside the target's parent, nothing else.
        const QString strSandbox = Path(QString::number(nRow++));
        ASSERT_TRUE(QDir().mkpath(strSandbox));
        ASSERT_TRUE(WriteZip(strSandbox + u"/pkg.zip"_s, {Entry(c.name, "x")}));
        EXPECT_EQ(ExtractPackage(strSandbox + u"/pkg.zip"_s, strSandbox + u"/out/target"_s, false),
                  c.bOk);
        // The target's parent "out" is expected even for a refused name, but the target itself is
        // expected only on success.
        QStringList expected = {u"out"_s, u"pkg.zip"_s};
        if (c.bOk)
            expected.append(u"out/target"_s);
        for (const QString& strLanded : c.landed)
            expected.append(u"out/target/"_s + strLanded);
        // The rows append "out/target" after "pkg.zip", so the list must be sorted before it can
        // match the tree.
        expected.sort();
        EXPECT_EQ(TreeBelow(strSandbox), expected);
    }
}

TEST_F(ExtractPackageTest, ExistingFilesAreReplacedUnlessTheyCannotBe) {
    struct Case {
        const char* pszName;
        QByteArray entry;
        // Puts the obstacle into the target, after the target and the outside folder exist and
        // before extraction.
        std::function<void(const QString& strTarget)> prepare;
        bool bOk;
        QStringList tree;
        QByteArray content; // of the entry's path afterwards
    };
    // Returns a closure that captures by value, since it runs long after this call has ended.
    // Permissions are set after writing because a read-only file could not be filled.
    const auto file = [](const QByteArray& content, QFile::Permissions permissions) {
        return [=](const QString& strTarget) {
            const QString strPath = strTarget + u"/x.txt"_s;
            WriteFileBytes(strPath, content);
            QFile::setPermissions(strPath, permissions);
        };
    };
    // Makes a link inside the target that points into the sibling folder "outside". An empty pszTo
    // points at that folder itself.
    const auto link = [](const char* pszLink, const char* pszTo) {
        return [=](const QString& strTarget) {
            QFile::link(strTarget + u"/../outside/"_s + QString::fromLatin1(pszTo),
                        strTarget + u'/' + QString::fromLatin1(pszLink));
        };
    };
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    // A link in the place of the file is replaced by a regular file, while a link in the place of
    // a parent folder makes the extraction fail. Empty content skips the file checks, as there is
    // no file at the entry's path to read.
    const Case cases[] = {
        {"writable", "x.txt", file("old", readWrite), true, {u"x.txt"_s}, "new"},
        {"read-only", "x.txt", file("old", QFile::ReadOwner), false, {u"x.txt"_s}, "old"},
        {"folder-in-the-way",
         "x.txt",
         [](const QString& strTarget) { QDir().mkpath(strTarget + u"/x.txt/inner"_s); },
         false,
         {u"x.txt"_s, u"x.txt/inner"_s},
         {}},
        {"link-to-outside-file", "x.txt", link("x.txt", "keep.txt"), true, {u"x.txt"_s}, "new"},
        {"link-to-outside-folder", "d/x.txt", link("d", ""), false, {u"d"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const QString strRoot = Path(QString::fromLatin1(c.pszName));
        const QString strTarget = strRoot + u"/target"_s;
        ASSERT_TRUE(QDir().mkpath(strTarget));
        ASSERT_TRUE(QDir().mkpath(strRoot + u"/outside"_s));
        ASSERT_TRUE(WriteFileBytes(strRoot + u"/outside/keep.txt"_s, "outside"));
        c.prepare(strTarget);

        const QString strZip =
            WritePackage(QString::fromLatin1(c.pszName) + u".zip"_s, {Entry(c.entry, "new")});
        EXPECT_EQ(ExtractPackage(strZip, strTarget, false), c.bOk);
        EXPECT_EQ(TreeBelow(strTarget), c.tree);
        if (!c.content.isEmpty()) {
            const QString strEntry = strTarget + u'/' + QString::fromLatin1(c.entry);
            // Reading the bytes alone would not tell a replaced link from one that was written
            // through, so the link itself is checked too.
            EXPECT_FALSE(QFileInfo(strEntry).isSymLink());
            EXPECT_EQ(ReadFileBytes(strEntry), c.content);
        }
        // Holds for each row: nothing may be added to or changed in the folder the links point to.
        EXPECT_EQ(TreeBelow(strRoot + u"/outside"_s), QStringList{u"keep.txt"_s});
        EXPECT_EQ(ReadFileBytes(strRoot + u"/outside/keep.txt"_s), "outside");
    }
}

TEST_F(ExtractPackageTest, PackageAndTargetChecks) {
    // Starts with the letters that open a zip signature, so looking at those two bytes alone would
    // not be enough to refuse it.
    ASSERT_TRUE(WriteFileBytes(Path(u"not-a-zip.zip"_s), "PK but not really a zip archive"));
    ASSERT_TRUE(WriteFileBytes(Path(u"plain-file"_s), "x"));
    const QString strGood = WritePackage(u"good.zip"_s, {Entry("x.txt", "x")});
    const QString strEmpty = WritePackage(u"empty.zip"_s, {});
    struct Case {
        const char* pszName;
        QString strPackage;
        QString strTarget;
        bool bOk;
    };
    // An archive without entries counts as success. Missing parent folders are created, but a
    // regular file in the place of a parent is a failure.
    const Case cases[] = {
        {"empty-archive", strEmpty, Path(u"t1"_s), true},
        {"missing-parents-are-made", strGood, Path(u"p1/p2/t2"_s), true},
        {"not-a-zip", Path(u"not-a-zip.zip"_s), Path(u"t3"_s), false},
        {"missing-package", Path(u"missing.zip"_s), Path(u"t4"_s), false},
        {"empty-package-path", QString(), Path(u"t5"_s), false},
        {"empty-target", strGood, QString(), false},
        {"parent-is-a-file", strGood, Path(u"plain-file/t6"_s), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ExtractPackage(c.strPackage, c.strTarget, true), c.bOk);
    }
    // Stripping was on, but "x.txt" has no top folder, so it keeps its name.
    EXPECT_EQ(ReadFileBytes(Path(u"p1/p2/t2/x.txt"_s)), "x");
}

// A caller that gives up, such as an updater whose window was closed, is asked before each entry.
TEST_F(ExtractPackageTest, AStopEndsTheExtractionBeforeTheNextEntry) {
    QList<FixtureEntry> entries;
    for (int i = 1; i <= 5; ++i)
        entries << Entry("f" + QByteArray::number(i), "x");
    const QString strZip = WritePackage(u"five.zip"_s, entries);
    const QString strTarget = Path(u"out"_s);
    int nAsked = 0;
    EXPECT_EQ(ExtractPackageResult(strZip, strTarget, false, {}, {}, PackageFormats::Zip,
                                   [&nAsked] { return ++nAsked > 3; }),
              ZR_STOPPED);
    EXPECT_EQ(nAsked, 4);
    EXPECT_EQ(TreeBelow(strTarget), (QStringList{u"f1"_s, u"f2"_s, u"f3"_s}));
}

TEST_F(ExtractPackageTest, LeavesNoDescriptorOpen) {
    const QString strGood = WritePackage(u"good.zip"_s, {Entry("a/x.txt", "x"), Entry("y", "y")});
    QByteArray damaged = ReadFileBytes(strGood);
    // Changes the first byte of the first entry's data and leaves the headers alone, so the
    // failure comes during unpacking rather than on opening.
    damaged[FirstDataOffset(damaged)] = '\xff';
    ASSERT_TRUE(WriteFileBytes(Path(u"damaged.zip"_s), damaged));

    // Taken after the packages are written, so that only the two extractions, one succeeding and
    // one failing, lie between the counts.
    const int nBefore = OpenDescriptors();
    EXPECT_TRUE(ExtractPackage(strGood, Path(u"t1"_s), false));
    EXPECT_FALSE(ExtractPackage(Path(u"damaged.zip"_s), Path(u"t2"_s), false));
    EXPECT_EQ(OpenDescriptors(), nBefore);
}

TEST_F(ExtractPackageTest, LinksStayingInsideAreMadeRelativeAndAnyOtherFailsThePackage) {
    const auto link = [](const QByteArray& name, const QByteArray& target) {
        return UnixEntry(name, target, 0120777);
    };
    const QList<FixtureEntry> tool = {UnixEntry("Tool/lib/libfoo.so.1", "elf", 0100755),
                                      UnixEntry("Tool/bin/run", "run", 0100755)};
    struct Case {
        const char* pszName;
        QList<FixtureEntry> links;
        bool bStrip;
        QMap<QString, QString> made; // link name, text
    };
    const Case cases[] = {
        {"sibling",
         {link("Tool/lib/libfoo.so", "libfoo.so.1")},
         true,
         {{u"lib/libfoo.so"_s, u"libfoo.so.1"_s}}},
        {"up-and-down",
         {link("Tool/bin/foo", "../lib/libfoo.so.1")},
         true,
         {{u"bin/foo"_s, u"../lib/libfoo.so.1"_s}}},
        {"through-the-top-folder-by-name",
         {link("Tool/bin/foo", "../../Tool/lib/libfoo.so.1")},
         true,
         {{u"bin/foo"_s, u"../lib/libfoo.so.1"_s}}},
        {"to-the-target", {link("Tool/bin/top", "..")}, true, {{u"bin/top"_s, u".."_s}}},
        {"windows-separators",
         {link("Tool/bin/foo", "..\\lib\\libfoo.so.1")},
         true,
         {{u"bin/foo"_s, u"../lib/libfoo.so.1"_s}}},
        {"kept-top-folder", {link("Tool/top", "..")}, false, {{u"Tool/top"_s, u".."_s}}},
        {"to-a-later-link",
         {link("Tool/a", "b"), link("Tool/b", "lib")},
         true,
         {{u"a"_s, u"b"_s}, {u"b"_s, u"lib"_s}}},
        {"above-the-target", {link("Tool/up", "../..")}, true, {}},
        {"above-the-stripped-top", {link("Tool/up", "..")}, true, {}},
        {"out-and-back", {link("Tool/x", "../../target/lib")}, true, {}},
        {"absolute", {link("Tool/passwd", "/etc/passwd")}, true, {}},
        {"drive", {link("Tool/x", "C:\\Windows")}, true, {}},
        {"empty", {link("Tool/x", "")}, true, {}},
        // d leads to the target; d/.. is then above it.
        {"through-another-link",
         {link("Tool/bin/d", ".."), link("Tool/x", "bin/d/../..")},
         true,
         {}},
        {"entry-written-through-a-link",
         {link("Tool/d", "lib"), UnixEntry("Tool/d/x", "x", 0100644)},
         true,
         {}},
        {"link-below-a-link", {link("Tool/d", "lib"), link("Tool/d/x", "y")}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const QString strName = QString::fromLatin1(c.pszName);
        const QString strTarget = Path(strName + u"/target"_s);
        const bool bOk = !c.made.isEmpty();
        EXPECT_EQ(
            ExtractPackage(WritePackage(strName + u".zip"_s, tool + c.links), strTarget, c.bStrip),
            bOk);
        if (!bOk) {
            EXPECT_FALSE(QFileInfo::exists(strTarget));
            continue;
        }
        for (auto it = c.made.begin(); it != c.made.end(); ++it) {
            const QFileInfo made(strTarget + u'/' + it.key());
            EXPECT_TRUE(made.isSymLink()) << it.key().toStdString();
            EXPECT_EQ(QFile::decodeName(QFile::encodeName(made.symLinkTarget())),
                      QFileInfo(made.absolutePath() + u'/' + it.value()).absoluteFilePath());
        }
    }
    const QString strTarget = Path(u"up-and-down/target"_s);
    EXPECT_EQ(ReadFileBytes(strTarget + u"/bin/foo"_s), "elf");
    EXPECT_TRUE(QFileInfo(strTarget + u"/bin/foo"_s).isExecutable());
}

// A tar archive's hard link is made as a relative link to the file it names.
TEST_F(ExtractPackageTest, TarHardLinksBecomeRelativeLinks) {
    ASSERT_TRUE(QDir().mkpath(Path(u"source/Tool/lib"_s)));
    ASSERT_TRUE(WriteFileBytes(Path(u"source/Tool/lib/libfoo.so.1"_s), "elf"));
    ASSERT_TRUE(QDir().mkpath(Path(u"source/Tool/bin"_s)));
    ASSERT_EQ(::link(QFile::encodeName(Path(u"source/Tool/lib/libfoo.so.1"_s)).constData(),
                     QFile::encodeName(Path(u"source/Tool/bin/foo"_s)).constData()),
              0);
    ASSERT_EQ(
        RunArchiver(u"bsdtar"_s, {u"-czf"_s, Path(u"hard.tar.gz"_s), u"Tool"_s}, Path(u"source"_s)),
        0);
    const QString strTarget = Path(u"target"_s);
    ASSERT_TRUE(
        ExtractPackage(Path(u"hard.tar.gz"_s), strTarget, true, {}, {}, PackageFormats::Tool));
    const QFileInfo hard(strTarget + u"/bin/foo"_s);
    const QFileInfo named(strTarget + u"/lib/libfoo.so.1"_s);
    EXPECT_NE(hard.isSymLink(), named.isSymLink());
    EXPECT_EQ(ReadFileBytes(hard.filePath()), "elf");
    EXPECT_EQ(ReadFileBytes(named.filePath()), "elf");
}

} // namespace
