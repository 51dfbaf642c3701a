#include "desk/catalog/view/CShowView.h"

#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/TilePaging.h"

#include <QPainter>

#include <utility>

namespace {

const QRect VIEW_RECT(2, 102, 307, 368);
const QColor VIEW_BACKGROUND(26, 119, 188);

// Appended to an empty list, the records are shared rather than copied.
template <typename TRecord> void AppendShared(QList<TRecord>& list, const QList<TRecord>& more) {
    if (list.isEmpty())
        list = more;
    else
        list.append(more);
}

} // namespace

CShowView::CShowView(int nControlId, int nKind, QWidget* pMainWindow, const CTileContext& context)
    : QWidget(pMainWindow), m_nKind(nKind), m_nControlId(nControlId), m_context(context) {}

CShowView* CShowView::CreateTabView(int nControlId, int nKind, QWidget* pMainWindow,
                                    const CTileContext& context) {
    auto* pView = new CShowView(nControlId, nKind, pMainWindow, context);
    pView->setAttribute(Qt::WA_OpaquePaintEvent);
    pView->setGeometry(VIEW_RECT);
    pView->show();
    return pView;
}

void CShowView::AddGameTiles(const CNetGameList& games) {
    // A waiting list is taken first, so that its entries stay ahead of the ones added now.
    TakeLaterLists();
    AppendShared(m_GameTiles.m_games, games);
    // Adds null pointers, one per new record. Tiles and records share an index, and TileAt() fills
    // a slot when its tile is needed.
    m_GameTiles.m_tiles.resize(m_GameTiles.m_games.size());
}

void CShowView::AddToolTiles(const CGameToolList& tools) {
    TakeLaterLists();
    AppendShared(m_ToolTiles.m_tools, tools);
    m_ToolTiles.m_tiles.resize(m_ToolTiles.m_tools.size());
}

void CShowView::AddGameTilesLater(std::function<CNetGameList()> fnGames) {
    TakeLaterLists();
    m_fnLaterGames = std::move(fnGames);
    // A view already on screen may get no further show event, so the list is taken at once.
    if (isVisible())
        TakeLaterLists();
}

void CShowView::AddToolTilesLater(std::function<CGameToolList()> fnTools) {
    TakeLaterLists();
    m_fnLaterTools = std::move(fnTools);
    if (isVisible())
        TakeLaterLists();
}

void CShowView::TakeLaterLists() {
    if (m_fnLaterGames) {
        // The member is emptied before the call because AddGameTiles() comes back into this
        // method; a function still stored would run again without end.
        const std::function<CNetGameList()> fnGames = std::exchange(m_fnLaterGames, {});
        const CNetGameList games = fnGames();
        AddGameTiles(games);
        SetGameList(games);
        ShowFirstPage();
    }
    if (!m_fnLaterTools)
        return;
    const std::function<CGameToolList()> fnTools = std::exchange(m_fnLaterTools, {});
    AddToolTiles(fnTools());
    ShowFirstPage();
}

int CShowView::CTileList::Id(qsizetype nIndex) const {
    // A list holds either games or tools, and a non-empty m_games tells which. The index has to be
    // within that list.
    return m_games.isEmpty() ? m_tools[nIndex].m_nId : m_games[nIndex].m_nGameId;
}

CTileRecord CShowView::CTileList::Record(qsizetype nIndex) const {
    if (!m_games.isEmpty())
        return GameTileRecord(m_games[nIndex]);
    CTileRecord record = ToolTileRecord(m_tools[nIndex]);
    // The shared tool records stay as they were handed in; later changes are kept by index and
    // laid over the copy used to build a tile.
    if (const auto itChanged = m_changed.constFind(nIndex); itChanged != m_changed.cend())
        TakeEntryChange(record, *itChanged);
    return record;
}

void CShowView::SetGameList(const CNetGameList& games) {
    m_gameList = games;
}

CShowView::CTileList& CShowView::ShownList() {
    // Asking what is shown loads a waiting list even while the view is hidden, so page counts
    // cover it.
    TakeLaterLists();
    return m_bHoldsGames && m_bShowingGames ? m_GameTiles : m_ToolTiles;
}

const QList<CShowBox*>& CShowView::ShownTiles() {
    return AllTiles(ShownList());
}

CShowBox* CShowView::TileAt(CTileList& list, int nIndex) {
    CShowBox*& pTile = list.m_tiles[nIndex];
    if (pTile)
        return pTile;
    pTile = CShowBox::CreateTile(list.Record(nIndex), m_context, this);
    pTile->hide();
    pTile->m_handlers.SetOuter(&m_handlers);
    pTile->m_ptPosition = TileCell(nIndex);
    pTile->setGeometry(QRect(pTile->m_ptPosition, QSize(TILE_W, TILE_H)));
    connect(pTile, &CShowBox::Selected, this, &CShowView::OnSelect);
    connect(pTile, &CShowBox::OpenGameRequested, this, &CShowView::OpenGame);
    connect(pTile, &CShowBox::RunRequested, this, &CShowView::RunRequested);
    connect(pTile, &CShowBox::DeleteRequested, this, &CShowView::DeleteRequested);
    connect(pTile, &CShowBox::ProgramPathRequested, this, &CShowView::ProgramPathRequested);
    connect(pTile, &CShowBox::FeedbackRequested, this, &CShowView::FeedbackRequested);
    return pTile;
}

// Creates the widgets of every page, which gives up the saving of making tiles page by page;
// paging uses TileAt() instead.
const QList<CShowBox*>& CShowView::AllTiles(CTileList& list) {
    for (int i = 0; i < list.m_tiles.size(); ++i)
        TileAt(list, i);
    return list.m_tiles;
}

void CShowView::ApplyPageRule(bool bDeleteFlags) {
    CTileList& list = ShownList();
    for (int i = 1; i <= list.m_tiles.size(); ++i) {
        if (!IsOnPage(i, m_nPage)) {
            if (CShowBox* pTile = list.m_tiles[i - 1])
                pTile->hide();
            continue;
        }
        CShowBox* pTile = TileAt(list, i - 1);
        if (bDeleteFlags)
            pTile->SetShowDelete(m_bManageMode);
        pTile->show();
    }
    if (isVisible())
        ReadPageIconsAhead();
}

void CShowView::ReadPageIconsAhead() {
    QList<std::pair<TileIcon*, QString>> icons;
    const CTileList& list = ShownList();
    for (int i = 1; i <= list.m_tiles.size(); ++i) {
        if (CShowBox* pTile = list.m_tiles[i - 1]; pTile && IsOnPage(i, m_nPage))
            icons.append({&pTile->m_icon, pTile->m_strIconPath});
    }
    ReadTileIconsAhead(icons);
}

void CShowView::ShowFirstPage() {
    if (ShownList().m_tiles.isEmpty())
        return;
    m_nPage = 1;
    ApplyPageRule(!m_bHoldsGames);
}

void CShowView::ShowPage(int nPage) {
    const int nPages = PageCount(int(ShownList().m_tiles.size()));
    // A page outside 1 to the page count is ignored, and the current page stays.
    if (nPages == 0 || nPage < 1 || nPage > nPages)
        return;
    m_nPage = nPage;
    ApplyPageRule(!m_bHoldsGames);
}

void CShowView::TurnPage(int nCode) {
    m_nPage = TurnedPage(m_nPage, nCode, int(ShownList().m_tiles.size()));
    if (!ShownList().m_tiles.isEmpty())
        ApplyPageRule(!m_bHoldsGames);
}

void CShowView::HideAllTiles() {
    // Goes through both lists directly rather than through ShownList(), so hiding does not trigger
    // a waiting load.
    for (const CTileList* pList : {&m_GameTiles, &m_ToolTiles}) {
        for (CShowBox* pTile : pList->m_tiles) {
            if (pTile)
                pTile->hide();
        }
    }
    update();
}

void CShowView::Destroy(CTileList& list) {
    for (CShowBox* pTile : list.m_tiles) {
        if (!pTile)
            continue;
        pTile->hide();
        disconnect(pTile, nullptr, this, nullptr);
        pTile->Retire();
    }
    list = CTileList();
}

void CShowView::DestroyGameTiles() {
    // A function still waiting would otherwise refill the list after it was emptied.
    m_fnLaterGames = {};
    Destroy(m_GameTiles);
}

void CShowView::DestroyToolTiles() {
    m_fnLaterTools = {};
    Destroy(m_ToolTiles);
}

void CShowView::Retire() {
    DestroyToolTiles();
    DestroyGameTiles();
    hide();
    m_handlers.Retire();
}

void CShowView::OpenGame(int nGameId) {
    TakeLaterLists();
    const auto itGame =
        std::find_if(m_gameList.cbegin(), m_gameList.cend(),
                     [nGameId](const CNetGame& game) { return game.m_nGameId == nGameId; });
    HideAllTiles();
    // An unknown id leaves all tiles hidden, keeps both lists and emits nothing.
    if (itGame == m_gameList.cend())
        return;
    DestroyToolTiles();
    if (m_bHoldsGames) {
        // The entries come from the game record if it has them, else from the context's callback,
        // else an empty list stands in so that the dereference below is valid.
        m_pOpenEntries = itGame->m_pEntries;
        if (!m_pOpenEntries && m_context.m_fnGameEntries)
            m_pOpenEntries = m_context.m_fnGameEntries(nGameId);
        // A game added since the last load may have no entries yet.
        if (!m_pOpenEntries)
            m_pOpenEntries = std::make_shared<CGameToolList>();
        // Has to change before ShownList() is asked below, or the game tiles would be paged
        // instead of the entries.
        m_bShowingGames = false;
        AddToolTiles(*m_pOpenEntries);
    }
    // Saved before the page is reset: a game opened from page 3 keeps 3 here while its entries
    // start at page 1.
    m_nSavedPage = m_nPage;
    if (!ShownList().m_tiles.isEmpty()) {
        m_nPage = 1;
        ApplyPageRule(false);
    }
    emit GameOpened();
    emit CaptionRequested(m_nKind);
}

void CShowView::OnSelect(int nEntryId) {
    if (m_bHoldsGames && m_bShowingGames) {
        // Repaints the tile selected before, then notes the new id and title. A double-click
        // reaches this method before OpenGame().
        for (CShowBox* pTile : m_GameTiles.m_tiles) {
            if (pTile && pTile->m_nId == m_nOpenGameId)
                pTile->update();
        }
        for (const CNetGame& game : std::as_const(m_GameTiles.m_games)) {
            if (game.m_nGameId == nEntryId)
                m_strOpenGameTitle = game.m_strTitle;
        }
        m_nOpenGameId = nEntryId;
        return;
    }
    for (CShowBox* pTile : m_ToolTiles.m_tiles) {
        if (pTile && pTile->m_nId == m_nClickedToolId)
            pTile->update();
    }
    m_nClickedToolId = nEntryId;
}

void CShowView::UpdateEntryTiles(const CGameTool& entry, bool bFirstTileOnly) {
    const int nOwnList = entry.m_nGameId != 0 ? VIEW_NET_GAMES : VIEW_TOOLS;
    if (m_nKind != nOwnList && m_nKind != VIEW_MY_LIST)
        return;
    TakeLaterLists();
    for (qsizetype i = 0; i < m_ToolTiles.m_tiles.size(); ++i) {
        if (m_ToolTiles.Id(i) != entry.m_nId)
            continue;
        m_ToolTiles.m_changed.insert(i, entry);
        if (CShowBox* pTile = m_ToolTiles.m_tiles[i]) {
            TakeEntryChange(*pTile, entry);
            // Read again for the next paint.
            pTile->m_icon.Forget();
            pTile->update();
        }
        if (bFirstTileOnly)
            return;
    }
}

void CShowView::RebuildToolTiles(const CGameToolList& entries) {
    // Adding appends, so the old tiles have to go first or both sets would be shown.
    DestroyToolTiles();
    AddToolTiles(entries);
    ShowFirstPage();
}

void CShowView::showEvent(QShowEvent* pEvent) {
    TakeLaterLists();
    // Before the page first paints, as the window shows.
    ReadPageIconsAhead();
    QWidget::showEvent(pEvent);
}

void CShowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), VIEW_BACKGROUND);
}
