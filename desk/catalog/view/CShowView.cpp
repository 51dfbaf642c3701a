#include "desk/catalog/view/CShowView.h"

#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/TilePaging.h"

#include <QPainter>

namespace {

const QRect VIEW_RECT(2, 102, 307, 368);
const QColor VIEW_BACKGROUND(26, 119, 188);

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

CShowBox* CShowView::Adopt(CShowBox* pTile) {
    pTile->hide();
    connect(pTile, &CShowBox::Selected, this, &CShowView::OnSelect);
    connect(pTile, &CShowBox::OpenGameRequested, this, &CShowView::OpenGame);
    connect(pTile, &CShowBox::RunRequested, this, &CShowView::RunRequested);
    connect(pTile, &CShowBox::DeleteRequested, this, &CShowView::DeleteRequested);
    connect(pTile, &CShowBox::ProgramPathChosen, this, &CShowView::ProgramPathChosen);
    connect(pTile, &CShowBox::FeedbackRequested, this, &CShowView::FeedbackRequested);
    return pTile;
}

CShowBox* CShowView::AddGameTile(const CNetGame& game) {
    CShowBox* pTile = Adopt(CShowBox::CreateGameTile(game, m_context, this));
    m_GameTiles.append(pTile);
    return pTile;
}

CShowBox* CShowView::AddToolTile(const CGameTool& tool) {
    CShowBox* pTile = Adopt(CShowBox::CreateToolTile(tool, m_context, this));
    m_ToolTiles.append(pTile);
    return pTile;
}

void CShowView::SetGameList(const CNetGameList& games) {
    m_gameList = games;
}

const QList<CShowBox*>& CShowView::ShownTiles() const {
    return m_bHoldsGames && m_bShowingGames ? m_GameTiles : m_ToolTiles;
}

void CShowView::LayoutTiles() {
    const QList<CShowBox*>& tiles = ShownTiles();
    for (int k = 0; k < tiles.size(); ++k) {
        tiles[k]->m_ptPosition = TileCell(k);
        tiles[k]->setGeometry(QRect(tiles[k]->m_ptPosition, QSize(TILE_W, TILE_H)));
    }
}

void CShowView::ApplyPageRule(bool bDeleteFlags) {
    const QList<CShowBox*>& tiles = ShownTiles();
    for (int i = 1; i <= tiles.size(); ++i) {
        CShowBox* pTile = tiles[i - 1];
        const bool bShown = IsOnPage(i, m_nPage);
        if (bShown && bDeleteFlags)
            pTile->SetShowDelete(m_bManageMode);
        pTile->setVisible(bShown);
    }
}

void CShowView::ShowFirstPage() {
    if (ShownTiles().isEmpty())
        return;
    m_nPage = 1;
    ApplyPageRule(!m_bHoldsGames);
}

void CShowView::ShowPage(int nPage) {
    const int nPages = PageCount(int(ShownTiles().size()));
    if (nPages == 0 || nPage < 1 || nPage > nPages)
        return;
    m_nPage = nPage;
    ApplyPageRule(!m_bHoldsGames);
}

void CShowView::TurnPage(int nCode) {
    m_nPage = TurnedPage(m_nPage, nCode, int(ShownTiles().size()));
    if (!ShownTiles().isEmpty())
        ApplyPageRule(!m_bHoldsGames);
}

void CShowView::HideAllTiles() {
    for (CShowBox* pTile : m_GameTiles)
        pTile->hide();
    for (CShowBox* pTile : m_ToolTiles)
        pTile->hide();
    update();
}

void CShowView::Destroy(QList<CShowBox*>& tiles) {
    for (CShowBox* pTile : tiles) {
        pTile->hide();
        disconnect(pTile, nullptr, this, nullptr);
        pTile->deleteLater();
    }
    tiles.clear();
}

void CShowView::DestroyGameTiles() {
    Destroy(m_GameTiles);
}

void CShowView::DestroyToolTiles() {
    Destroy(m_ToolTiles);
}

void CShowView::OpenGame(int nGameId) {
    const auto itGame =
        std::find_if(m_gameList.cbegin(), m_gameList.cend(),
                     [nGameId](const CNetGame& game) { return game.m_nGameId == nGameId; });
    HideAllTiles();
    if (itGame == m_gameList.cend())
        return;
    DestroyToolTiles();
    if (m_bHoldsGames) {
        m_pOpenEntries = itGame->m_pEntries;
        if (!m_pOpenEntries && m_context.m_fnGameEntries)
            m_pOpenEntries = m_context.m_fnGameEntries(nGameId);
        // A game added since the last load may have no entries yet.
        if (!m_pOpenEntries)
            m_pOpenEntries = std::make_shared<CGameToolList>();
        m_bShowingGames = false;
        for (const CGameTool& entry : *m_pOpenEntries)
            AddToolTile(entry);
    }
    LayoutTiles();
    m_nSavedPage = m_nPage;
    if (!ShownTiles().isEmpty()) {
        m_nPage = 1;
        ApplyPageRule(false);
    }
    emit GameOpened();
    emit CaptionRequested(m_nKind);
}

void CShowView::OnSelect(int nEntryId) {
    if (m_bHoldsGames && m_bShowingGames) {
        for (CShowBox* pTile : m_GameTiles) {
            if (pTile->m_nId == m_nOpenGameId)
                pTile->update();
        }
        for (CShowBox* pTile : m_GameTiles) {
            if (pTile->m_nId == nEntryId)
                m_strOpenGameTitle = pTile->m_strTitle;
        }
        m_nOpenGameId = nEntryId;
        return;
    }
    for (CShowBox* pTile : m_ToolTiles) {
        if (pTile->m_nId == m_nClickedToolId)
            pTile->update();
    }
    m_nClickedToolId = nEntryId;
}

void CShowView::UpdateEntryTiles(const CGameTool& entry, bool bFirstTileOnly) {
    const int nOwnList = entry.m_nGameId != 0 ? VIEW_NET_GAMES : VIEW_TOOLS;
    if (m_nKind != nOwnList && m_nKind != VIEW_MY_LIST)
        return;
    for (CShowBox* pTile : m_ToolTiles) {
        if (pTile->m_nId != entry.m_nId)
            continue;
        pTile->m_strIconPath = entry.m_strIconPath;
        // Loaded again at the next paint.
        pTile->m_pIconImage.reset();
        pTile->m_tool = entry;
        pTile->update();
        if (bFirstTileOnly)
            return;
    }
}

void CShowView::RebuildToolTiles(const CGameToolList& entries) {
    DestroyToolTiles();
    for (const CGameTool& entry : entries)
        AddToolTile(entry);
    LayoutTiles();
    ShowFirstPage();
}

void CShowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), VIEW_BACKGROUND);
}
