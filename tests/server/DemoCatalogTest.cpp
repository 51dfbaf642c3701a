#include "common/zip/ExtractPackage.h"
#include "server/catalog/CatalogLoader.h"
#include "server/packages/ToolPackageCheck.h"
#include "server/replies/CatalogReply.h"
#include "tests/support/WineFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString kDemo = QStringLiteral(JOVRA_DEMO_CATALOG);

QString DemoFile(const QString& strRelative) {
    return kDemo + u"/files/"_s + strRelative;
}

TEST(DemoCatalogTest, HoldsWhatTheDesktopShows) {
    const CatalogSnapshot demo = LoadCatalog(kDemo);
    EXPECT_EQ(demo.problems, QStringList());
    const QStringList packageProblems = CheckToolPackages(demo, kDemo, u"GBK"_s);
    EXPECT_TRUE(packageProblems.isEmpty()) << packageProblems.join(u'\n').toStdString();
    EXPECT_EQ(demo.games.size(), 12);
    for (const CatalogGame& game : demo.games) {
        // An image that is missing or cannot be read loads as a null QImage of size 0x0, so this
        // also proves that the file is there.
        const QImage icon(DemoFile(game.strIcon));
        EXPECT_EQ(icon.size(), QSize(32, 32)) << game.nId;
        // The desktop fetches no game icon whose name has 20 characters or more.
        EXPECT_LT(QFileInfo(game.strIcon).fileName().size(), 20) << game.nId;
    }
    // Types of the tools tied to no game. The comparison after the loop is exact, so a missing
    // type fails as well as an extra one.
    QSet<int> generalTypes;
    for (const CatalogTool& tool : demo.tools) {
        if (tool.nGameId == 0)
            generalTypes << tool.nType;
        // Types 187 and 191 upwards must have a package on disk; 188 to 190 are passed over.
        if (tool.nType == 187 || tool.nType >= 191) {
            EXPECT_TRUE(QFileInfo(DemoFile(tool.strUrl)).isFile()) << tool.nId;
        }
        if (tool.nType >= 191) {
            EXPECT_EQ(QImage(DemoFile(tool.strIcon)).size(), QSize(32, 32)) << tool.nId;
        }
    }
    EXPECT_EQ(generalTypes, (QSet<int>{187, 188, 189, 190, 191, 192}));
    ASSERT_TRUE(demo.client);
    EXPECT_TRUE(QFileInfo(DemoFile(demo.client->strPackage)).isFile());

    // Stamp 0 asks for the whole catalog, which must fit into one reply within the 102400 limit.
    const CatalogReply all =
        BuildCatalogReply(demo, 0, u"http://127.0.0.1:8130"_s, u"GBK"_s, 102400);
    EXPECT_EQ(all.nLeft, 0);
    EXPECT_EQ(all.nRecords, demo.games.size() + demo.tools.size() + demo.deletions.size());
}

// Every program package unpacks as the desktop unpacks it, with its execute bits, into a program
// that runs here.
TEST(DemoCatalogTest, ToolPackagesHoldProgramsThatRun) {
    const CatalogSnapshot demo = LoadCatalog(kDemo);
    QSet<QString> packages;
    for (const CatalogTool& tool : demo.tools) {
        if (tool.nType != 187 && tool.nType < 191)
            continue;
        if (packages.contains(tool.strUrl))
            continue;
        packages << tool.strUrl;
        QTemporaryDir unpacked;
        ASSERT_TRUE(unpacked.isValid());
        // Where the desktop puts a tool: the package's top folder stripped.
        const QString strFolder = unpacked.filePath(u"tool"_s);
        ASSERT_TRUE(ExtractPackage(DemoFile(tool.strUrl), strFolder, true))
            << tool.strUrl.toStdString();

        const QString strProgram = strFolder + u'/' + tool.strExeName;
        EXPECT_TRUE(QFileInfo(strProgram).isExecutable()) << strProgram.toStdString();
        const QDir folder(strFolder);
        // Counted before the run, since the package brings files of its own; only a higher count
        // afterwards shows that the program wrote something.
        const int nBefore = int(folder.entryList(QDir::Files).size());
        QProcess program;
        program.setWorkingDirectory(QFileInfo(strProgram).path());
        StartDemoProgram(program, strProgram);
        ASSERT_TRUE(program.waitForFinished()) << strProgram.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << strProgram.toStdString();
        // Each demo program leaves its output in the tool's folder.
        EXPECT_GT(folder.entryList(QDir::Files).size(), nBefore) << strProgram.toStdString();
    }
    // Without this the test would pass on a catalog with no program tools, where the loop checks
    // nothing.
    EXPECT_GE(packages.size(), 2);
}

} // namespace
