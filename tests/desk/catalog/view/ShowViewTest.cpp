#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/TilePaging.h"
#include "desk/skin/PngButton.h"
#include "tests/desk/catalog/view/RequestLog.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

CGameTool Tool(int nId) {
    CGameTool tool;
    tool.m_nId = nId;
    tool.m_nType = 187;
    tool.m_strTitle = QStringLiteral("T%1").arg(nId);
    return tool;
}

// Stands for a game whose lists are loaded: four fixed entries, 4511 to 4544 for game 45, and an
// empty tool list instead of a null one.
CNetGame Game(int nGameId) {
    CNetGame game;
    game.m_nGameId = nGameId;
    game.m_strTitle = QStringLiteral("G%1").arg(nGameId);
    game.m_pEntries = std::make_shared<CGameToolList>();
    for (int nEnd : {11, 22, 33, 44})
        game.m_pEntries->append(Tool(nGameId * 100 + nEnd));
    game.m_pGameTools = std::make_shared<CGameToolList>();
    return game;
}

class ShowViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_context.m_strAppDir = m_dir.path() + u'/';
        m_owner.resize(310, 528);
        m_owner.show();
    }

    // A test that wants notes sets m_fnNote before this call, because LogRequests() copies it.
    CShowView* ToolView(int nKind, int nTiles) {
        CShowView* pView = CShowView::CreateTabView(1009, nKind, &m_owner, m_context);
        LogRequests(pView, m_requests, m_fnNote);
        CGameToolList tools;
        for (int i = 1; i <= nTiles; ++i)
            tools.append(Tool(i));
        pView->AddToolTiles(tools);
        pView->ShowFirstPage();
        return pView;
    }

    CShowView* GameView(int nGames) {
        CShowView* pView = CShowView::CreateTabView(1005, VIEW_NET_GAMES, &m_owner, m_context);
        LogRequests(pView, m_requests, m_fnNote);
        CNetGameList games;
        for (int i = 1; i <= nGames; ++i)
            games.append(Game(i));
        pView->AddGameTiles(games);
        pView->SetGameList(games);
        pView->m_bHoldsGames = true;
        // Has to precede ShowFirstPage(), which would otherwise page the tool tiles, and there are
        // none yet.
        pView->m_bShowingGames = true;
        pView->ShowFirstPage();
        return pView;
    }

    // 1-based positions of the shown list's visible tiles, as a first and last position.
    static std::pair<int, int> VisibleRange(CShowView& view) {
        int nFirst = 0;
        int nLast = 0;
        const QList<CShowBox*>& tiles = view.ShownTiles();
        for (int i = 0; i < tiles.size(); ++i) {
            if (tiles[i]->isHidden())
                continue;
            if (!nFirst)
                nFirst = i + 1;
            // nLast is 1-based, so it equals the 0-based index of the next tile. With tile 41
            // visible, nLast is 41 and the next visible index must be 41; 42 would mean a gap.
            if (nLast && nLast != i)
                ADD_FAILURE() << "visible tiles are not one run";
            nLast = i + 1;
        }
        return {nFirst, nLast};
    }

    // Tiles made so far, retired ones gone: a page's tiles are made when it is first shown.
    static qsizetype MadeTiles(const CShowView& view) {
        // A tile retired for later deletion stays a child until its delete event is handled, so
        // without this call it would still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view.findChildren<CShowBox*>(Qt::FindDirectChildrenOnly).size();
    }

    QTemporaryDir m_dir;
    CTileContext m_context;
    QWidget m_owner;
    QStringList m_requests;
    std::function<QString()> m_fnNote;
};

// Show calls ShowPage(), Turn calls TurnPage() with a PAGE_ value, and Set writes m_nPage directly
// without showing anything.
struct CPagingStep {
    enum Kind { Show, Turn, Set } eKind;
    int nArg;
};

// Every case starts from the first page that ToolView() shows; nPage and visible are what must
// hold after the last step.
struct CPagingCase {
    const char* pszName;
    int nTiles;
    std::vector<CPagingStep> steps;
    int nPage;
    std::pair<int, int> visible;
};

// Page p holds tiles 20 * (p - 1) + 1 to 20 * p, cut off at the end: of 250 tiles page 6 has 101
// to 120 and page 13 has 241 to 250. A page number out of range leaves the view where it was. The
// empty lists set page 4 first so that a change shows: only PAGE_FIRST moves it, to 1.
const CPagingCase PAGING_CASES[] = {
    {"20 tiles are one page", 20, {{CPagingStep::Turn, PAGE_NEXT}}, 1, {1, 20}},
    {"21st tile opens page 2", 21, {{CPagingStep::Show, 2}}, 2, {21, 21}},
    {"next on the last page",
     21,
     {{CPagingStep::Show, 2}, {CPagingStep::Turn, PAGE_NEXT}},
     2,
     {21, 21}},
    {"previous on page 1", 21, {{CPagingStep::Turn, PAGE_PREVIOUS}}, 1, {1, 20}},
    {"beyond the last page", 21, {{CPagingStep::Show, 3}}, 1, {1, 20}},
    {"page 0", 21, {{CPagingStep::Show, 2}, {CPagingStep::Show, 0}}, 2, {21, 21}},
    {"last", 21, {{CPagingStep::Turn, PAGE_LAST}}, 2, {21, 21}},
    {"first of 250", 250, {{CPagingStep::Show, 5}, {CPagingStep::Turn, PAGE_FIRST}}, 1, {1, 20}},
    {"previous of 250",
     250,
     {{CPagingStep::Show, 5}, {CPagingStep::Turn, PAGE_PREVIOUS}},
     4,
     {61, 80}},
    {"next of 250", 250, {{CPagingStep::Show, 5}, {CPagingStep::Turn, PAGE_NEXT}}, 6, {101, 120}},
    {"page 10 of 250", 250, {{CPagingStep::Show, 10}}, 10, {181, 200}},
    {"last of 250", 250, {{CPagingStep::Turn, PAGE_LAST}}, 13, {241, 250}},
    {"empty list: first sets the page",
     0,
     {{CPagingStep::Set, 4}, {CPagingStep::Turn, PAGE_FIRST}},
     1,
     {0, 0}},
    {"empty list: last", 0, {{CPagingStep::Set, 4}, {CPagingStep::Turn, PAGE_LAST}}, 4, {0, 0}},
    {"empty list: next", 0, {{CPagingStep::Set, 4}, {CPagingStep::Turn, PAGE_NEXT}}, 4, {0, 0}},
    {"empty list: show", 0, {{CPagingStep::Set, 4}, {CPagingStep::Show, 1}}, 4, {0, 0}},
};

TEST_F(ShowViewTest, PagingShowsOnePageOfTwentyAtATime) {
    for (const CPagingCase& c : PAGING_CASES) {
        std::unique_ptr<CShowView> pView(ToolView(VIEW_TOOLS, c.nTiles));
        for (const CPagingStep& step : c.steps) {
            if (step.eKind == CPagingStep::Show)
                pView->ShowPage(step.nArg);
            else if (step.eKind == CPagingStep::Turn)
                pView->TurnPage(step.nArg);
            else
                pView->m_nPage = step.nArg;
        }
        EXPECT_EQ(pView->m_nPage, c.nPage) << c.pszName;
        EXPECT_EQ(VisibleRange(*pView), c.visible) << c.pszName;
    }
}

TEST_F(ShowViewTest, TilesFillEveryPageRowByRowInTheSameCells) {
    std::unique_ptr<CShowView> pView(ToolView(VIEW_TOOLS, 27));
    EXPECT_EQ(pView->geometry(), QRect(2, 102, 307, 368));
    // Four columns 76 apart and five rows 71 apart, starting at (1, 5). Index 5 is column 1 of row
    // 1, counted from 0: x = 1 + 76 = 77 and y = 5 + 71 = 76. Index 26 is place 6 of page 2 and
    // lands at (153, 76).
    const struct {
        int nIndex;
        QRect rc;
    } cells[] = {{0, {1, 5, 76, 68}},      {3, {229, 5, 76, 68}}, {5, {77, 76, 76, 68}},
                 {19, {229, 289, 76, 68}}, {20, {1, 5, 76, 68}},  {26, {153, 76, 76, 68}}};
    for (const auto& cell : cells)
        EXPECT_EQ(pView->ToolTiles()[cell.nIndex]->geometry(), cell.rc) << cell.nIndex;
}

TEST_F(ShowViewTest, ManageModeGivesTheShownTilesTheirDeleteButtons) {
    std::unique_ptr<CShowView> pView(ToolView(VIEW_MY_LIST, 25));
    // The flag alone changes no tile; showing a page hands it to the tiles of that page, so tile
    // 20 gets its button only with page 2.
    pView->m_bManageMode = true;
    pView->ShowPage(1);
    const QList<CShowBox*>& tiles = pView->ToolTiles();
    EXPECT_TRUE(tiles[0]->m_bShowDelete);
    EXPECT_FALSE(tiles[0]->DeleteButton()->isHidden());
    EXPECT_FALSE(tiles[20]->m_bShowDelete);
    pView->TurnPage(PAGE_NEXT);
    EXPECT_TRUE(tiles[20]->m_bShowDelete);
    EXPECT_FALSE(tiles[20]->DeleteButton()->isHidden());
}

TEST_F(ShowViewTest, OpeningAGameShowsItsEntriesFromPageOneAndKeepsTheGamePage) {
    CShowView* pOpened = nullptr;
    // The note reads pOpened when a request arrives. The pointer is still null while GameView()
    // runs, so no request may be sent before that returns.
    m_fnNote = [&] { return pOpened->m_strOpenGameTitle; };
    std::unique_ptr<CShowView> pView(pOpened = GameView(50));
    pView->ShowPage(3);
    // Index 44 is game 45, the fifth on page 3, which starts at 41.
    QTest::mouseDClick(pView->GameTiles()[44], Qt::LeftButton);

    EXPECT_EQ(pView->m_nOpenGameId, 45);
    EXPECT_FALSE(pView->m_bShowingGames);
    EXPECT_EQ(pView->m_nSavedPage, 3);
    EXPECT_EQ(pView->m_nPage, 1);
    ASSERT_EQ(pView->ToolTiles().size(), 4);
    EXPECT_EQ(pView->ToolTiles()[0]->m_nId, 4511);
    EXPECT_EQ(VisibleRange(*pView), std::make_pair(1, 4));
    EXPECT_TRUE(std::all_of(pView->GameTiles().cbegin(), pView->GameTiles().cend(),
                            [](const CShowBox* pTile) { return pTile->isHidden(); }));
    // Both notes say G45, so the title is already in place when the first request leaves the view.
    EXPECT_EQ(m_requests, QStringList({QStringLiteral("game opened | G45"),
                                       QStringLiteral("caption 1 | G45")}));

    // What the return button does.
    pView->HideAllTiles();
    pView->m_bShowingGames = true;
    // m_nSavedPage still holds 3 from before the game was opened, so games 41 to 50 come back.
    pView->ShowPage(pView->m_nSavedPage);
    EXPECT_EQ(VisibleRange(*pView), std::make_pair(41, 50));
}

TEST_F(ShowViewTest, OpeningAGameOutsideTheListOnlyHidesTheTiles) {
    std::unique_ptr<CShowView> pView(GameView(3));
    // 99 is not among games 1 to 3. The view stays with its game list and announces nothing, but
    // it is left empty until a page is shown again.
    pView->OpenGame(99);
    EXPECT_TRUE(pView->m_bShowingGames);
    EXPECT_EQ(VisibleRange(*pView), std::make_pair(0, 0));
    EXPECT_TRUE(m_requests.isEmpty());
}

TEST_F(ShowViewTest, RequestsOfItsTilesLeaveTheViewUntilTheTilesAreRetired) {
    std::unique_ptr<CShowView> pView(ToolView(VIEW_MY_LIST, 2));
    CShowBox* pTile = pView->ToolTiles()[1];
    pTile->OnCommand(1234);
    pTile->OnCommand(1237);
    pTile->OnCommand(1006);
    EXPECT_EQ(m_requests, QStringList({QStringLiteral("run 2"), QStringLiteral("delete 2"),
                                       QStringLiteral("delete 2")}));

    m_requests.clear();
    // Retired tiles are cut off at once but deleted later, so pTile can still be called here;
    // handling deferred deletes before the last call would leave it dangling.
    pView->DestroyToolTiles();
    pTile->OnCommand(1237);
    pTile->OnCommand(1234);
    EXPECT_TRUE(m_requests.isEmpty());
}

TEST_F(ShowViewTest, SelectingAGameTakesItsTitle) {
    std::unique_ptr<CShowView> pView(GameView(3));
    // The signal carries only the id, so the view has to find the title G2 itself, and the id must
    // not end up as a clicked tool.
    emit pView->GameTiles()[1]->Selected(2);
    EXPECT_EQ(pView->m_nOpenGameId, 2);
    EXPECT_EQ(pView->m_strOpenGameTitle, QStringLiteral("G2"));
    EXPECT_EQ(pView->m_nClickedToolId, 0);
}

TEST_F(ShowViewTest, AnEntryChangeReachesTheTilesOfItsOwnListAndOfTheMyList) {
    // A net games view takes only entries with a game id, a tools view only those without one, and
    // the My list takes both. Tiles are matched by entry id, so both tiles with id 2 change unless
    // only the first is asked for.
    CGameTool gameEntry = Tool(2);
    gameEntry.m_nGameId = 12;
    const CGameTool generalTool = Tool(2);
    const struct {
        int nKind;
        CGameTool entry;
        bool bFirstOnly;
        std::vector<bool> updated; // per tile; the view holds tiles 1, 2, 2
    } cases[] = {
        {VIEW_NET_GAMES, gameEntry, false, {false, true, true}},
        {VIEW_NET_GAMES, generalTool, false, {false, false, false}},
        {VIEW_TOOLS, generalTool, false, {false, true, true}},
        {VIEW_TOOLS, gameEntry, false, {false, false, false}},
        {VIEW_MY_LIST, gameEntry, true, {false, true, false}},
        {VIEW_MY_LIST, generalTool, false, {false, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind * 10 + c.entry.m_nGameId);
        std::unique_ptr<CShowView> pView(ToolView(c.nKind, 2));
        pView->AddToolTiles({Tool(2)});
        CGameTool changed = c.entry;
        changed.m_strIconPath = QStringLiteral("/icons/2.png");
        pView->UpdateEntryTiles(changed, c.bFirstOnly);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pView->ToolTiles()[i]->m_strIconPath == changed.m_strIconPath, c.updated[i])
                << i;
    }
}

// Pages 1 and 5 make 40 tiles, and going back to page 1 makes no more. For the games, the first 20
// tiles stay and the 4 entries of game 45 are added.
TEST_F(ShowViewTest, OnlyTheTilesOfShownPagesAreMade) {
    std::unique_ptr<CShowView> pTools(ToolView(VIEW_TOOLS, 250));
    EXPECT_EQ(MadeTiles(*pTools), 20);
    pTools->ShowPage(5);
    pTools->TurnPage(PAGE_FIRST);
    EXPECT_EQ(MadeTiles(*pTools), 40);

    std::unique_ptr<CShowView> pGames(GameView(50));
    EXPECT_EQ(MadeTiles(*pGames), 20);
    pGames->OpenGame(45);
    EXPECT_EQ(MadeTiles(*pGames), 24);
}

TEST_F(ShowViewTest, WhatChangesBeforeAPageIsFirstShownReachesItsTiles) {
    CGameTool installed = Tool(23);
    installed.m_bInstalled = true;
    installed.m_strIconPath = QStringLiteral("/icons/23.png");
    CGameToolList withoutEntry23;
    for (int i = 1; i <= 25; ++i) {
        if (i != 23)
            withoutEntry23.append(Tool(i));
    }
    const auto fnManage = [](bool bOn) {
        return [bOn](CShowView& view) {
            view.HideAllTiles();
            view.m_bManageMode = bOn;
            view.ShowPage(view.m_nPage);
        };
    };
    // The steps run while only page 1 has tiles, so page 2 has to be built from what the view
    // recorded meanwhile. Without entry 23, 24 entries are left and page 2 shows four.
    const struct {
        const char* pszName;
        int nKind;
        std::vector<std::function<void(CShowView&)>> steps;
        QList<int> ids;     // the tiles shown on page 2
        QList<int> changed; // of those, the ones carrying the changed record
        bool bDeleteButtons;
    } cases[] = {
        {"an entry installed",
         VIEW_TOOLS,
         {[&](CShowView& view) { view.UpdateEntryTiles(installed, false); }},
         {21, 22, 23, 24, 25},
         {23},
         false},
        {"an entry deleted from the My list",
         VIEW_MY_LIST,
         {[&](CShowView& view) { view.RebuildToolTiles(withoutEntry23); }},
         {21, 22, 24, 25},
         {},
         false},
        {"manage mode on", VIEW_MY_LIST, {fnManage(true)}, {21, 22, 23, 24, 25}, {}, true},
        {"manage mode on and off",
         VIEW_MY_LIST,
         {fnManage(true), fnManage(false)},
         {21, 22, 23, 24, 25},
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<CShowView> pView(ToolView(c.nKind, 25));
        for (const auto& fnStep : c.steps)
            fnStep(*pView);
        // Counted before ToolTiles() is used, since that list also gives tiles of pages not shown
        // yet.
        ASSERT_EQ(MadeTiles(*pView), 20);
        pView->TurnPage(PAGE_NEXT);

        QList<int> ids;
        QList<int> changed;
        for (const CShowBox* pTile : pView->ToolTiles()) {
            if (pTile->isHidden())
                continue;
            ids.append(pTile->m_nId);
            if (pTile->m_tool.m_bInstalled && pTile->m_strIconPath == installed.m_strIconPath)
                changed.append(pTile->m_nId);
            // A tile may have no delete button at all, so the pointer is tested first; no button
            // counts as a hidden one.
            EXPECT_EQ(pTile->DeleteButton() && !pTile->DeleteButton()->isHidden(), c.bDeleteButtons)
                << pTile->m_nId;
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(changed, c.changed);
    }
}

} // namespace

// Each tool's icon a 32-pixel square of its own colour, in the fixture's folder.
CGameToolList ToolsWithIcons(const QString& strFolder, const QList<QColor>& colours) {
    CGameToolList tools;
    for (int i = 0; i < colours.size(); ++i) {
        CGameTool tool = Tool(i + 1);
        tool.m_strIconPath = QStringLiteral("%1/%2.png").arg(strFolder).arg(tool.m_nId);
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(colours[i]);
        EXPECT_TRUE(icon.save(tool.m_strIconPath));
        tools.append(tool);
    }
    return tools;
}

QColor IconColour(CShowBox& tile) {
    return tile.grab().toImage().pixelColor(30, 22);
}

TEST_F(ShowViewTest, AShownPageReadsItsIconsBeforeItPaintsAndAHiddenViewReadsNone) {
    const CGameToolList tools =
        ToolsWithIcons(m_dir.path(), QList<QColor>(20, Qt::red) + QList<QColor>{Qt::green});

    std::unique_ptr<CShowView> pHidden(
        CShowView::CreateTabView(1009, VIEW_TOOLS, &m_owner, m_context));
    pHidden->hide();
    pHidden->AddToolTiles(tools);
    pHidden->ShowFirstPage();
    EXPECT_FALSE(pHidden->ShownTiles().first()->m_icon.IsHeld());
    pHidden->show();
    EXPECT_TRUE(pHidden->ShownTiles().first()->m_icon.IsHeld());
    EXPECT_FALSE(pHidden->ShownTiles().last()->m_icon.IsHeld());

    std::unique_ptr<CShowView> pShown(
        CShowView::CreateTabView(1009, VIEW_TOOLS, &m_owner, m_context));
    pShown->AddToolTiles(tools);
    pShown->ShowFirstPage();
    QThreadPool::globalInstance()->waitForDone();
    // Changed after the reading: the first paint shows what was read ahead.
    ToolsWithIcons(m_dir.path(), QList<QColor>(21, Qt::blue));
    CShowBox* pFirst = pShown->ShownTiles().first();
    EXPECT_EQ(IconColour(*pFirst), QColor(Qt::red));
    CShowBox* pOnPage2 = pShown->ShownTiles().last();
    EXPECT_FALSE(pOnPage2->m_icon.IsHeld());

    pShown->TurnPage(PAGE_NEXT);
    EXPECT_TRUE(pOnPage2->m_icon.IsHeld());
    EXPECT_EQ(IconColour(*pOnPage2), QColor(Qt::blue));
    // A change of the entry reads its icon again.
    CGameTool changed = tools.last();
    changed.m_strTitle = QStringLiteral("changed");
    pShown->UpdateEntryTiles(changed, true);
    EXPECT_FALSE(pOnPage2->m_icon.IsHeld());
    EXPECT_EQ(IconColour(*pOnPage2), QColor(Qt::blue));
}
