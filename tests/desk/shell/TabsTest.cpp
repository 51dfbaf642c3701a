/*
 * Checks which tab, view, caption, page button and delete marks the main window shows after a
 * command. A test writes catalog files with WriteCatalog, Open builds and shows a window over
 * them, OnCommand receives control ids in place of button clicks, and the static helpers reduce
 * the window's state to one comparable value. The order matters: views read their files late, and
 * some tests rewrite a file after opening to prove it. Loops reuse one directory, so a file stays
 * for the next pass unless it is overwritten or removed.
 */
#include "desk/shell/JovraDlg.h"

#include "common/ini/ProfileFunctions.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/shell/MainControls.h"
#include "desk/shell/MainTabs.h"
#include "desk/skin/PngButton.h"
#include "tests/support/QuietDeskContext.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/SettingsFixture.h"

#include <QLabel>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// A catalog file whose entries have the ids nFirstId onwards, titled by a letter and the id.
QByteArray CatalogText(const char* pszIndex, char cTitle, int nFirstId, int nCount) {
    // CatalogText("TOOL", 'M', 500, 2) gives [TOOL], SIZE=2, 1=500, 2=501, then [TITLE], 1=M500,
    // 2=M501, then [TYPE], 1=187, 2=187, each on its own line. Index entries begin with a newline
    // instead of ending with one, so baTitle has to start with a newline to close the last of
    // them.
    QByteArray baIndex = QByteArray("[") + pszIndex + "]\nSIZE=" + QByteArray::number(nCount);
    QByteArray baTitle = "\n[TITLE]\n";
    QByteArray baType = "[TYPE]\n";
    for (int i = 1; i <= nCount; ++i) {
        const QByteArray baId = QByteArray::number(nFirstId + i - 1);
        baIndex += '\n' + QByteArray::number(i) + '=' + baId;
        baTitle += QByteArray::number(i) + '=' + cTitle + baId + '\n';
        baType += QByteArray::number(i) + "=187\n";
    }
    return baIndex + baTitle + baType;
}

class TabsTest : public CSettingsFixture {
protected:
    // nGames online games with ids from 1, nMine My entries and three general tools.
    void WriteCatalog(int nGames, int nMine) {
        // mkpath also succeeds when the directory exists, so a test may call this again to replace
        // the files. A failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(QDir(m_strAppDir).mkpath(QStringLiteral("GameIcon")));
        Write(QStringLiteral("gamecfg.dat"), CatalogText("NETGAME", 'G', 1, nGames));
        for (int i = 1; i <= nGames; ++i)
            Write(QStringLiteral("GameIcon/%1.png").arg(i), "png");
        // With no My entries the file is not touched and an older one keeps its entries, so loops
        // remove it themselves.
        if (nMine > 0)
            Write(QStringLiteral("Usedcfg.dat"), CatalogText("TOOL", 'M', 500, nMine));
        Write(QStringLiteral("Normalcfg.dat"), CatalogText("NormalTool", 'N', 900, 3));
    }

    void Write(const QString& strRelative, const QByteArray& baText) const {
        // The path is joined without a separator, so m_strAppDir has to end with one. WriteOnly
        // empties an existing file, and the destructor closes this one before the caller goes on,
        // so the window finds complete text.
        QFile file(m_strAppDir + strRelative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(baText);
    }

    std::unique_ptr<CJovraDlg> Open() {
        auto pDlg = std::make_unique<CJovraDlg>(QuietDeskContext(m_strAppDir, m_prompts));
        pDlg->InitDialog();
        // VisibleIds depends on this, as isVisible is false for a child of a window that is not
        // shown.
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    static int SelectedTab(const CJovraDlg& dlg) {
        // 0 means that no tab is marked and -1 that several are; as -1 is not zero, a third marked
        // tab keeps it at -1.
        int nSelected = 0;
        for (int nTab : {IDC_TAB_MY, IDC_TAB_NET, IDC_TAB_TOOL}) {
            if (dlg.Button(nTab)->m_bSelected)
                nSelected = nSelected ? -1 : nTab;
        }
        return nSelected;
    }

    static int HighlightedButton(const CJovraDlg& dlg) {
        int nSelected = 0;
        for (int nButton = IDC_PAGE_1; nButton <= IDC_PAGE_7; ++nButton) {
            if (dlg.Button(nButton)->m_bSelected)
                nSelected = nSelected ? -1 : nButton;
        }
        return nSelected;
    }

    static QString Caption(const CJovraDlg& dlg) { return dlg.CaptionLabel()->text(); }

    // The shown view, when exactly one is.
    static const CShowView* ShownView(const CJovraDlg& dlg) {
        const CShowView* pShown = nullptr;
        for (const CShowView* pView : {dlg.m_pNetView, dlg.m_pMyView, dlg.m_pToolView}) {
            if (!pView->isHidden())
                pShown = pShown ? nullptr : pView;
        }
        return pShown;
    }

    // Button 1007's strip by its frame height: 17 manage, 18 return; 0 when hidden.
    static int ManageStripHeight(const CJovraDlg& dlg) {
        const PngButton* pButton = dlg.Button(IDC_MANAGE);
        return pButton->isHidden() ? 0 : pButton->height();
    }

    static QList<bool> DeleteFlags(CShowView& view) {
        // A tile on another page counts as false whatever its delete button says, and so does a
        // tile without one. isHidden looks at the widget's own state, so a view behind another tab
        // can be asked too.
        QList<bool> flags;
        for (const CShowBox* pTile : view.ToolTiles())
            flags.append(!pTile->isHidden() && pTile->DeleteButton() &&
                         !pTile->DeleteButton()->isHidden());
        return flags;
    }

    static QList<int> VisibleIds(const QList<CShowBox*>& tiles) {
        QList<int> ids;
        for (const CShowBox* pTile : tiles) {
            if (pTile->isVisible())
                ids.append(pTile->m_nId);
        }
        return ids;
    }

    static QList<int> IdRange(int nFirst, int nCount) {
        QList<int> ids;
        for (int nId = nFirst; nId < nFirst + nCount; ++nId)
            ids.append(nId);
        return ids;
    }

    static void OpenGameTile(CJovraDlg& dlg, int nGameId) {
        // The catalog numbers the games from 1 in file order, so game 45 is the tile at index 44.
        // The id must not exceed the number of games.
        QTest::mouseDClick(dlg.m_pNetView->GameTiles()[nGameId - 1], Qt::LeftButton);
    }

    ScriptedUserPrompts m_prompts;
};

TEST_F(TabsTest, StartTabFollowsTheMyList) {
    const struct {
        int nMine;
        int nTab;
        const char16_t* pszCaption;
        int nManageStrip;
    } cases[] = {{0, IDC_TAB_NET, u"网络游戏", 0}, {2, IDC_TAB_MY, u"我的Jovra", 17}};
    for (const auto& c : cases) {
        WriteCatalog(3, c.nMine);
        auto pDlg = Open();
        EXPECT_EQ(SelectedTab(*pDlg), c.nTab) << c.nMine;
        EXPECT_EQ(Caption(*pDlg), QString::fromUtf16(c.pszCaption));
        EXPECT_EQ(ManageStripHeight(*pDlg), c.nManageStrip);
        EXPECT_EQ(HighlightedButton(*pDlg), IDC_PAGE_1);
        EXPECT_EQ(ShownView(*pDlg), c.nTab == IDC_TAB_MY ? pDlg->m_pMyView : pDlg->m_pNetView);
        // The counts are expected of all three views, including the two that have not been shown.
        EXPECT_EQ(pDlg->m_pNetView->GameTiles().size(), 3);
        EXPECT_EQ(pDlg->m_pMyView->ToolTiles().size(), c.nMine);
        EXPECT_EQ(pDlg->m_pToolView->ToolTiles().size(), 3);
        QFile::remove(m_strAppDir + QStringLiteral("Usedcfg.dat"));
    }
}

TEST_F(TabsTest, ControlIdsFindTheCaptionLabelAndTheViews) {
    WriteCatalog(1, 1);
    auto pDlg = Open();
    EXPECT_EQ(pDlg->Control(IDC_CAPTION), pDlg->CaptionLabel());
    EXPECT_EQ(pDlg->Control(IDC_NET_VIEW), pDlg->m_pNetView);
    EXPECT_EQ(pDlg->Control(IDC_MY_VIEW), pDlg->m_pMyView);
    EXPECT_EQ(pDlg->Control(IDC_TOOL_VIEW), pDlg->m_pToolView);
    EXPECT_EQ(pDlg->Control(IDC_MANAGE), pDlg->Button(IDC_MANAGE));
}

TEST_F(TabsTest, TabsShowTheirViewAndCaption) {
    WriteCatalog(3, 1);
    auto pDlg = Open();
    const struct {
        int nTab;
        const CShowView* pView;
        const char16_t* pszCaption;
        int nManageStrip;
    } cases[] = {{IDC_TAB_TOOL, pDlg->m_pToolView, u"通用工具", 0},
                 {IDC_TAB_NET, pDlg->m_pNetView, u"网络游戏", 0},
                 {IDC_TAB_MY, pDlg->m_pMyView, u"我的Jovra", 17}};
    // One My entry makes the window start on the My tab, so each of these commands is a real
    // change, the last one back to the start.
    for (const auto& c : cases) {
        pDlg->OnCommand(c.nTab);
        EXPECT_EQ(SelectedTab(*pDlg), c.nTab);
        EXPECT_EQ(ShownView(*pDlg), c.pView) << c.nTab;
        EXPECT_EQ(Caption(*pDlg), QString::fromUtf16(c.pszCaption));
        EXPECT_EQ(ManageStripHeight(*pDlg), c.nManageStrip) << c.nTab;
    }
}

// The tab "通用工具" is never shown first: the window shows without reading its catalog, and the
// tab shows the file as it is when the tab first opens, on page 1.
TEST_F(TabsTest, GeneralToolsAreReadWhenTheirTabFirstShows) {
    WriteCatalog(3, 1);
    auto pDlg = Open();
    // Replaces tools 900 to 902, present while the window opened, with 950 to 974. Nothing asks
    // the tool view for its tiles in between, so ids from 950 show that the read came after this
    // write.
    Write(QStringLiteral("Normalcfg.dat"), CatalogText("NormalTool", 'N', 950, 25));

    pDlg->OnCommand(IDC_TAB_TOOL);
    EXPECT_EQ(VisibleIds(pDlg->m_pToolView->ToolTiles()), IdRange(950, 20));
    EXPECT_EQ(pDlg->m_pToolView->ToolTiles().size(), 25);
}

// With the My tab first, the online games are read when their tab first shows, as the tools are.
TEST_F(TabsTest, OnlineGamesAreReadWhenTheirTabFirstShows) {
    WriteCatalog(3, 1);
    auto pDlg = Open();
    WriteCatalog(25, 1);

    pDlg->OnCommand(IDC_TAB_NET);
    EXPECT_EQ(VisibleIds(pDlg->m_pNetView->GameTiles()), IdRange(1, 20));
    EXPECT_EQ(pDlg->m_pNetView->GameTiles().size(), 25);
    EXPECT_EQ(Caption(*pDlg), QString::fromUtf16(u"网络游戏"));
}

// One paging case: the catalog size, the commands sent in order to a new window, and the page and
// marked button expected at the end. A page holds 20 games, so 161 games make nine pages and 50
// make three.
struct CHighlightCase {
    const char* pszName;
    int nGames;
    std::vector<int> commands;
    int nPage;
    int nHighlighted;
};

// Only seven pages have a button, so pages 8 and 9 fall back to button 1. Commands past either end
// or to a page that does not exist change nothing: with 50 games button 2 gives page 2, and button
// 5 after it leaves page 2 in place. Exactly 20 games must not create an empty second page.
const CHighlightCase HIGHLIGHT_CASES[] = {
    {"page 9 marks button 1",
     161,
     {IDC_NEXT_PAGE, IDC_NEXT_PAGE, IDC_NEXT_PAGE, IDC_NEXT_PAGE, IDC_NEXT_PAGE, IDC_NEXT_PAGE,
      IDC_NEXT_PAGE, IDC_NEXT_PAGE},
     9,
     IDC_PAGE_1},
    {"last of 161", 161, {IDC_LAST_PAGE}, 9, IDC_PAGE_1},
    {"page button 7 shows page 7", 161, {IDC_PAGE_7}, 7, IDC_PAGE_7},
    {"previous from page 8",
     161,
     {IDC_LAST_PAGE, IDC_PREVIOUS_PAGE, IDC_PREVIOUS_PAGE},
     7,
     IDC_PAGE_7},
    {"page 5 of three does nothing", 50, {IDC_PAGE_1 + 1, IDC_PAGE_1 + 4}, 2, IDC_PAGE_1 + 1},
    {"next on the last page", 50, {IDC_PAGE_1 + 2, IDC_NEXT_PAGE}, 3, IDC_PAGE_1 + 2},
    {"previous on page 1", 21, {IDC_PREVIOUS_PAGE}, 1, IDC_PAGE_1},
    {"20 games are one page", 20, {IDC_NEXT_PAGE, IDC_PAGE_1 + 1}, 1, IDC_PAGE_1},
    {"first", 50, {IDC_LAST_PAGE, IDC_FIRST_PAGE}, 1, IDC_PAGE_1},
};

TEST_F(TabsTest, PagingButtonsTurnTheShownViewAndMarkItsPage) {
    for (const CHighlightCase& c : HIGHLIGHT_CASES) {
        // Without My entries the window opens on the online games, so the paging commands reach
        // that view.
        WriteCatalog(c.nGames, 0);
        auto pDlg = Open();
        for (int nCommand : c.commands)
            pDlg->OnCommand(nCommand);
        EXPECT_EQ(pDlg->m_pNetView->m_nPage, c.nPage) << c.pszName;
        EXPECT_EQ(HighlightedButton(*pDlg), c.nHighlighted) << c.pszName;
    }
}

// Calls the function alone, without a window: 0 and numbers above 7 map to button 1. The plain
// 1037 pins the id of the second button itself.
TEST(PageHighlightTest, ButtonsReachPageSeven) {
    const std::pair<int, int> cases[] = {{0, IDC_PAGE_1}, {1, IDC_PAGE_1}, {2, 1037},
                                         {7, IDC_PAGE_7}, {8, IDC_PAGE_1}, {13, IDC_PAGE_1}};
    for (const auto& [nPage, nButton] : cases)
        EXPECT_EQ(HighlightedPageButton(nPage), nButton) << nPage;
}

// Game 45 is on page 3, which holds games 41 to 50. m_nPage counts whatever the view shows at the
// time, so opening the game sets it to 1, and page 3 has to be remembered apart from it.
TEST_F(TabsTest, GameOpenedFromPageThreeReturnsToPageThree) {
    WriteCatalog(50, 0);
    auto pDlg = Open();
    pDlg->OnCommand(IDC_PAGE_1 + 2);
    OpenGameTile(*pDlg, 45);

    CShowView& view = *pDlg->m_pNetView;
    EXPECT_FALSE(view.m_bShowingGames);
    EXPECT_EQ(view.m_nPage, 1);
    EXPECT_EQ(view.ToolTiles().size(), 4);
    EXPECT_EQ(ManageStripHeight(*pDlg), 18);
    EXPECT_EQ(Caption(*pDlg), QStringLiteral("G45"));
    EXPECT_EQ(HighlightedButton(*pDlg), IDC_PAGE_1);

    // The same command leaves the game here, while on the My tab it starts manage mode.
    pDlg->OnCommand(IDC_MANAGE);
    EXPECT_TRUE(view.m_bShowingGames);
    EXPECT_EQ(view.m_nPage, 3);
    EXPECT_FALSE(view.GameTiles()[44]->isHidden());
    EXPECT_TRUE(view.ToolTiles()[0]->isHidden());
    EXPECT_EQ(ManageStripHeight(*pDlg), 0);
    EXPECT_EQ(Caption(*pDlg), QStringLiteral("网络游戏"));
    EXPECT_EQ(HighlightedButton(*pDlg), IDC_PAGE_1 + 2);
}

TEST_F(TabsTest, AnOpenGameStaysOpenAcrossTabs) {
    WriteCatalog(5, 1);
    auto pDlg = Open();
    pDlg->OnCommand(IDC_TAB_NET);
    OpenGameTile(*pDlg, 2);

    pDlg->OnCommand(IDC_TAB_MY);
    EXPECT_EQ(ManageStripHeight(*pDlg), 17);
    EXPECT_EQ(Caption(*pDlg), QStringLiteral("我的Jovra"));

    pDlg->OnCommand(IDC_TAB_NET);
    EXPECT_FALSE(pDlg->m_pNetView->m_bShowingGames);
    EXPECT_FALSE(pDlg->m_pNetView->ToolTiles()[0]->isHidden());
    EXPECT_EQ(ManageStripHeight(*pDlg), 18);
    EXPECT_EQ(Caption(*pDlg), QStringLiteral("G2"));
}

// The delete marks belong to the page shown: of 25 entries, tiles 1 to 20 and then 21 to 25.
// Leaving the tab ends manage mode, and coming back restores page 2 but not the marks.
TEST_F(TabsTest, ManageModeFollowsThePagesAndEndsWhenTheTabIsLeft) {
    WriteCatalog(1, 25);
    auto pDlg = Open();
    CShowView& view = *pDlg->m_pMyView;
    const auto Flags = [](int nFirst, int nLast) {
        // Positions count from 1 and both ends are included. A last position below the first, as
        // in Flags(0, -1), marks no tile.
        QList<bool> flags(25, false);
        for (int i = nFirst; i <= nLast; ++i)
            flags[i - 1] = true;
        return flags;
    };

    pDlg->OnCommand(IDC_MANAGE);
    EXPECT_TRUE(view.m_bManageMode);
    EXPECT_FALSE(pDlg->Button(IDC_DELETE_ALL)->isHidden());
    EXPECT_EQ(DeleteFlags(view), Flags(1, 20));

    pDlg->OnCommand(IDC_NEXT_PAGE);
    EXPECT_EQ(DeleteFlags(view), Flags(21, 25));
    EXPECT_EQ(HighlightedButton(*pDlg), IDC_PAGE_1 + 1);

    pDlg->OnCommand(IDC_TAB_TOOL);
    EXPECT_FALSE(view.m_bManageMode);
    EXPECT_TRUE(pDlg->Button(IDC_DELETE_ALL)->isHidden());

    pDlg->OnCommand(IDC_TAB_MY);
    EXPECT_FALSE(view.m_bManageMode);
    EXPECT_TRUE(pDlg->Button(IDC_DELETE_ALL)->isHidden());
    EXPECT_EQ(DeleteFlags(view), Flags(0, -1));
    EXPECT_FALSE(view.ToolTiles()[20]->isHidden());
}

// The empty list is a case of its own: WriteCatalog writes no list file then, yet the command must
// still leave a SIZE of 0. The default text tells an absent key from a written 0.
TEST_F(TabsTest, OneKeyDeleteEmptiesTheMyListAndItsFile) {
    for (int nMine : {0, 3}) {
        WriteCatalog(1, nMine);
        auto pDlg = Open();
        pDlg->OnCommand(IDC_TAB_MY);
        pDlg->OnCommand(IDC_MANAGE);
        pDlg->OnCommand(IDC_DELETE_ALL);

        const QString strUsed = UsedCfgPath(m_strAppDir);
        EXPECT_EQ(ReadProfileString(strUsed, QStringLiteral("TOOL"), QStringLiteral("SIZE"),
                                    QStringLiteral("<missing>")),
                  QStringLiteral("0"))
            << nMine;
        EXPECT_TRUE(pDlg->m_pMyView->ToolTiles().isEmpty());
        EXPECT_TRUE(pDlg->m_pMyView->m_bManageMode);
        EXPECT_FALSE(pDlg->Button(IDC_DELETE_ALL)->isHidden());
        QFile::remove(strUsed);
    }
}

TEST_F(TabsTest, OneKeyDeleteIsIgnoredOutsideManageMode) {
    WriteCatalog(1, 2);
    auto pDlg = Open();
    // The window starts on the My tab but not in manage mode, so both the tiles and the file must
    // stay as they were.
    pDlg->OnCommand(IDC_DELETE_ALL);
    EXPECT_EQ(pDlg->m_pMyView->ToolTiles().size(), 2);
    EXPECT_EQ(ReadProfileString(UsedCfgPath(m_strAppDir), QStringLiteral("TOOL"),
                                QStringLiteral("SIZE"), QString()),
              QStringLiteral("2"));
}

TEST_F(TabsTest, ReloadBuildsFreshViewsOnTheOnlineGamesTab) {
    WriteCatalog(3, 2);
    auto pDlg = Open();
    // Manage mode is switched on so that the reload has something to clear. Afterwards the window
    // is on the online games although a My entry exists, unlike a fresh start.
    pDlg->OnCommand(IDC_MANAGE);
    WriteCatalog(4, 1);
    pDlg->ReloadCatalog();

    EXPECT_EQ(SelectedTab(*pDlg), IDC_TAB_NET);
    EXPECT_EQ(ShownView(*pDlg), pDlg->m_pNetView);
    EXPECT_EQ(pDlg->m_pNetView->GameTiles().size(), 4);
    EXPECT_EQ(pDlg->m_pMyView->ToolTiles().size(), 1);
    EXPECT_FALSE(pDlg->m_pMyView->m_bManageMode);
    EXPECT_TRUE(pDlg->Button(IDC_DELETE_ALL)->isHidden());
    EXPECT_EQ(Caption(*pDlg), QStringLiteral("网络游戏"));
}

} // namespace
