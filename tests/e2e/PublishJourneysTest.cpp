#include "desk/app/DeskWiring.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/shell/MainControls.h"
#include "tests/support/ProgramDir.h"
#include "tests/support/ProgramLaunch.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"
#include "tests/support/ZipFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPublishWaitMs = 30000;
constexpr int kNewGame = 1020;
constexpr int kNewTool = 2120;

// The demo catalog served by jovra-server, changed only by the jovra-server program's publish,
// and the desktop's own wiring in this process.
class PublishJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_files.isValid());
        ASSERT_TRUE(CopyDemoCatalog(m_server.Catalog(), false));
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(StageProgramDirectory(m_folder));
        ASSERT_TRUE(WriteDeskSettings(m_folder, m_server.ReportPort()));
    }

    // Exit code and output of `jovra-server publish --catalog <the catalog> args`.
    std::pair<int, QString> Publish(const QStringList& args) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(JOVRA_SERVER_PROGRAM),
                      QStringList{u"publish"_s, u"--catalog"_s, m_server.Catalog().Path()} + args);
        if (!process.waitForFinished(kPublishWaitMs))
            return {-1, u"publish did not end"_s};
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }

    // The main window once its server-link run has ended.
    std::unique_ptr<CJovraDlg> SyncedDesktop() {
        auto pDlg = std::make_unique<CJovraDlg>(DeskContext(m_folder.AppDir(), m_prompts));
        pDlg->InitDialog();
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pDlg->IsServerLinkRunning(); }, kPublishWaitMs));
        return pDlg;
    }

    QString MarkerPackage(const QByteArray& top) const {
        const QString strZip = m_files.filePath(u"marker.zip"_s);
        EXPECT_TRUE(WriteZip(strZip, {UnixEntry(top + "bin/mark.sh",
                                                "#!/bin/sh\ncd \"$(dirname \"$0\")\" && "
                                                "echo ran >> ran.log\n",
                                                0100755)}));
        return strZip;
    }

    QTemporaryDir m_files;
    ProgramDir m_folder;
    CScopedEnvironment m_xdg{"XDG_CONFIG_HOME", m_folder.ConfigHome()};
    ServerHarness m_server;
    ScriptedUserPrompts m_prompts;
};

CShowBox* PublishedTileOf(const QList<CShowBox*>& tiles, int nId) {
    const auto it = std::find_if(tiles.begin(), tiles.end(),
                                 [nId](const CShowBox* pTile) { return pTile->m_nId == nId; });
    return it == tiles.end() ? nullptr : *it;
}

// A desktop that is up to date sees the game at the published place with its icon on its next
// sync, and the published tool installs and runs on a double-click.
TEST_F(PublishJourneyTest, WhatIsPublishedReachesTheNextSyncAndItsToolRuns) {
    SyncedDesktop().reset();
    const QString strIcon = QStringLiteral(JOVRA_DEMO_CATALOG "/files/icons/1001.png");
    for (const QStringList& args :
         {QStringList{u"game"_s, u"add"_s, QString::number(kNewGame), u"--title"_s, u"新星球"_s,
                      u"--icon"_s, strIcon},
          QStringList{u"order"_s, QString::number(kNewGame), u"1"_s},
          QStringList{u"tool"_s, u"add"_s, QString::number(kNewTool), u"--type"_s, u"187"_s,
                      u"--title"_s, u"标记"_s, u"--package"_s, MarkerPackage("marker/"), u"--exe"_s,
                      u"bin/mark.sh"_s}}) {
        const auto [nExit, strOutput] = Publish(args);
        ASSERT_EQ(nExit, 0) << strOutput.toStdString();
    }

    const auto pDlg = SyncedDesktop();
    const QList<CShowBox*> games = pDlg->m_pNetView->GameTiles();
    ASSERT_FALSE(games.isEmpty());
    EXPECT_EQ(games.first()->m_nId, kNewGame);
    EXPECT_EQ(games.first()->m_strTitle, u"新星球"_s);
    EXPECT_TRUE(m_folder.Exists(u"GameIcon/%1.png"_s.arg(kNewGame)));

    QTest::mouseClick(pDlg->Button(IDC_TAB_TOOL), Qt::LeftButton);
    CShowBox* pTile = PublishedTileOf(pDlg->m_pToolView->ToolTiles(), kNewTool);
    ASSERT_NE(pTile, nullptr);
    QTest::mouseDClick(pTile, Qt::LeftButton, {}, pTile->rect().center());
    const QString strRan = u"LocalGameTool/%1/bin/ran.log"_s.arg(kNewTool);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_folder.Exists(strRan); }, kPublishWaitMs));
    EXPECT_EQ(m_folder.Read(strRan), "ran\n");
    EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
}

// Without its top folder the desktop would unpack the program one folder too high and find no
// bin/mark.sh to start: publish refuses the package and the catalog stays as it was.
TEST_F(PublishJourneyTest, APackageTheDesktopCouldNotStartIsRefused) {
    const auto [nExit, strOutput] = Publish(
        {u"tool"_s, u"add"_s, QString::number(kNewTool), u"--type"_s, u"187"_s, u"--title"_s,
         u"标记"_s, u"--package"_s, MarkerPackage(""), u"--exe"_s, u"bin/mark.sh"_s});
    EXPECT_EQ(nExit, 1);
    EXPECT_TRUE(strOutput.contains(u"the desktop could not start this tool"_s))
        << strOutput.toStdString();
    EXPECT_FALSE(QFile::exists(m_server.Catalog().Path() + u"/tools/%1.json"_s.arg(kNewTool)));
    EXPECT_FALSE(QFile::exists(m_server.Catalog().Path() + u"/files/packages/marker.zip"_s));
}

} // namespace
