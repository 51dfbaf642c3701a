// A synchronisation that rebuilds the views while a tile's menu or a dialog it led to is open.
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/ProgramPath.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/TileMenu.h"
#include "tests/desk/shell/EntriesFixture.h"
#include "tests/support/TileMenuDriver.h"

#include <QContextMenuEvent>
#include <QEventLoop>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A modal run such as a dialog's exec: fnInside runs from inside it, then the run ends.
void RunNestedLoop(const std::function<void()>& fnInside) {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        fnInside();
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
}

void OpenContextMenu(CShowBox* pTile) {
    ASSERT_NE(pTile, nullptr);
    const QPoint point = pTile->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, pTile->mapToGlobal(point));
    QCoreApplication::sendEvent(pTile, &event);
}

class RebuildUnderDialogTest : public EntriesFixture {
protected:
    void SetUp() override {
        EntriesFixture::SetUp();
        WriteMyList({{123411, 191, "", "", 0, 1234}, {501, 187, "", "bin\\run.sh", 1}});
    }

    // The tile and its view, which must outlive whatever of theirs is running and then go.
    void Watch(CShowBox* pTile) {
        ASSERT_NE(pTile, nullptr);
        m_pOldTile = pTile;
        m_pOldView = qobject_cast<CShowView*>(pTile->parentWidget());
    }
    void Rebuild(CJovraDlg& dlg) {
        dlg.ReloadCatalog();
        ++m_nRebuilds;
    }
    void ExpectRebuiltAndOldGone(CJovraDlg& dlg) {
        EXPECT_EQ(m_nRebuilds, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_pOldTile.isNull());
        EXPECT_TRUE(m_pOldView.isNull());
        EXPECT_NE(ToolTile(dlg.m_pMyView, 123411), nullptr);
        EXPECT_TRUE(dlg.m_pNetView->isVisible());
    }

    QPointer<CShowBox> m_pOldTile;
    QPointer<CShowView> m_pOldView;
    int m_nRebuilds = 0;
};

TEST_F(RebuildUnderDialogTest, FeedbackChosenFromAMenuIsSentForTheEntryOfARebuiltTile) {
    CJovraDlg* pWindow = nullptr;
    m_fnAskFeedback = [&](QWidget*, UserPrompts&) {
        RunNestedLoop([&] { Rebuild(*pWindow); });
        return u"无法运行"_s;
    };
    auto pDlg = Open();
    pWindow = pDlg.get();
    Watch(ToolTile(pDlg->m_pMyView, 501));

    CTileMenuDriver menu(TILE_CMD_FEEDBACK);
    OpenContextMenu(m_pOldTile);

    EXPECT_TRUE(menu.Acted());
    ExpectRebuiltAndOldGone(*pDlg);
    pDlg->ReportThreads().WaitForAll();
    const QList<QByteArray> requests = m_reportServer.WaitForRequests(1);
    ASSERT_EQ(requests.size(), 1);
    // Game and entry, then the text.
    const QList<QByteArray> fields = requests[0].split('\x11');
    const qsizetype nEntry = fields.indexOf("501");
    ASSERT_GT(nEntry, 0);
    EXPECT_EQ(fields[nEntry - 1], "0");
}

TEST_F(RebuildUnderDialogTest, AProgramPathChosenFromAMenuIsStoredForTheGameOfARebuiltTile) {
    auto pDlg = Open();
    Watch(GameEntryTile(*pDlg, 1234, 123411));
    const QString strProgram = m_strAppDir + u"games/star.sh"_s;
    m_prompts.QueueFileName(strProgram);
    m_prompts.WhileFileDialogOpen([&] { RunNestedLoop([&] { Rebuild(*pDlg); }); });

    CTileMenuDriver menu(TILE_CMD_SET_PROGRAM);
    OpenContextMenu(m_pOldTile);

    ASSERT_EQ(m_prompts.FilePrompts().size(), 1);
    EXPECT_EQ(m_prompts.FilePrompts()[0].strFilter,
              u"Windows 程序 (*.exe *.EXE);;可执行文件 (*)"_s);
    ExpectRebuiltAndOldGone(*pDlg);
    EXPECT_EQ(ReadProgramPath(m_strAppDir, 1234, QString()), strProgram);
    // The entry of the game that was open takes the game's icon, wherever its tiles are now.
    const CShowBox* pNewTile = GameEntryTile(*pDlg, 1234, 123411);
    ASSERT_NE(pNewTile, nullptr);
    EXPECT_EQ(pNewTile->m_strIconPath, GameIconPath(m_strAppDir, 1234));
}

TEST_F(RebuildUnderDialogTest, AGameStartThatAsksForItsProgramSurvivesARebuildAndStarts) {
    WriteRecorder(u"games/big.sh"_s);
    auto pDlg = Open();
    Watch(GameEntryTile(*pDlg, 12345, 1234511));
    m_prompts.QueueFileName(m_strAppDir + u"games/big.sh"_s);
    m_prompts.WhileFileDialogOpen([&] { RunNestedLoop([&] { Rebuild(*pDlg); }); });

    QTest::mouseDClick(m_pOldTile, Qt::LeftButton);

    ExpectRebuiltAndOldGone(*pDlg);
    EXPECT_EQ(ReadProgramPath(m_strAppDir, 12345, QString()), m_strAppDir + u"games/big.sh"_s);
    ASSERT_TRUE(WaitForStarts(1));
    EXPECT_EQ(Started(), QStringList{StartLine(u"games/big.sh"_s)});
}

TEST_F(RebuildUnderDialogTest, AMenuOpenAcrossARebuildClosesAndDoesNothing) {
    bool bAsked = false;
    m_fnAskFeedback = [&](QWidget*, UserPrompts&) {
        bAsked = true;
        return u"无法运行"_s;
    };
    auto pDlg = Open();
    Watch(ToolTile(pDlg->m_pMyView, 501));

    CTileMenuDriver menu(TILE_CMD_FEEDBACK, [&] { Rebuild(*pDlg); });
    OpenContextMenu(m_pOldTile);

    EXPECT_TRUE(menu.Acted());
    ExpectRebuiltAndOldGone(*pDlg);
    EXPECT_FALSE(bAsked);
}

} // namespace
