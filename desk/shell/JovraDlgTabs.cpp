// The main window's tab views: building them, tabs, paging, manage mode and one-key delete.
#include "desk/shell/JovraDlg.h"

#include "desk/catalog/CCatalog.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/TilePaging.h"
#include "desk/shell/MainControls.h"
#include "desk/shell/MainTabs.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"

#include <QLabel>

namespace {

const QString MY_TAB_TEXT = QStringLiteral("我的Jovra");
const QString NET_TAB_TEXT = QStringLiteral("网络游戏");
const QString TOOL_TAB_TEXT = QStringLiteral("通用工具");
// The caption's repaint reaches over the marker picture left of the label.
constexpr int CAPTION_MARKER_REACH = 30;

} // namespace

// Looks up the caption, then the views, then the buttons. Views are skipped while null, as they
// are after DestroyViews, and an unknown id gives null.
QWidget* CJovraDlg::Control(int nId) const {
    if (nId == IDC_CAPTION)
        return m_pCaption;
    for (CShowView* pView : {m_pNetView, m_pMyView, m_pToolView}) {
        if (pView && pView->ControlId() == nId)
            return pView;
    }
    return m_buttons.value(nId);
}

// Builds the three views from one shared context and leaves only the online games view unhidden,
// with its tab marked. The My list is read here at once, the other two through callbacks. Existing
// views must go through DestroyViews first, or their pointers would be overwritten while they are
// still connected.
void CJovraDlg::CreateViews() {
    CTileContext context;
    context.m_strAppDir = m_strAppDir;
    context.m_pPrompts = m_pPrompts;
    context.m_strDownloadHost = m_settings.m_strDownloadHost;
    context.m_fnShowWebPopup = m_fnShowWebPopup;
    // Holds the catalog pointer rather than the window, so the catalog must outlive the views. An
    // unknown game id gives a null list.
    context.m_fnGameEntries = [pCatalog = m_pCatalog](int nGameId) {
        const std::optional<CNetGame> game = pCatalog->FindNetGame(nGameId);
        return game ? game->m_pEntries : nullptr;
    };

    m_pNetView = CShowView::CreateTabView(IDC_NET_VIEW, VIEW_NET_GAMES, this, context);
    m_pNetView->m_bHoldsGames = true;
    m_pNetView->m_bShowingGames = true;
    ConnectView(m_pNetView);
    // Read once the tab or its tiles are wanted: when the My tab comes first, after start-up.
    m_pNetView->AddGameTilesLater([pCatalog = m_pCatalog] { return pCatalog->NetGames(); });
    MarkTab(IDC_TAB_NET);

    m_pMyView = CShowView::CreateTabView(IDC_MY_VIEW, VIEW_MY_LIST, this, context);
    ConnectView(m_pMyView);
    m_pMyView->AddToolTiles(m_pCatalog->MyList());
    m_pMyView->ShowFirstPage();
    m_pMyView->hide();

    m_pToolView = CShowView::CreateTabView(IDC_TOOL_VIEW, VIEW_TOOLS, this, context);
    ConnectView(m_pToolView);
    m_pToolView->hide();
    // Never the first tab: the general tools are read once the tab or their tiles are wanted.
    m_pToolView->AddToolTilesLater([pCatalog = m_pCatalog] { return pCatalog->Tools(); });
}

void CJovraDlg::DestroyViews() {
    for (CShowView** ppView : {&m_pMyView, &m_pNetView, &m_pToolView}) {
        if (!*ppView)
            continue;
        // Retired: its tiles' requests reach nobody, and the entry service's changes skip it. A
        // tile's request may be what led here; the view goes once that has returned.
        (*ppView)->disconnect(this);
        disconnect(&m_entries, nullptr, *ppView, nullptr);
        (*ppView)->Retire();
        *ppView = nullptr;
    }
}

// The order matters: the old views go before the catalog they were filled from is reloaded, and
// SelectNetTab needs the new ones. The window ends on the online games tab whichever tab was
// selected before.
void CJovraDlg::ReloadCatalog() {
    DestroyViews();
    m_pCatalog->ReloadCatalog();
    CreateViews();
    // The new My view starts outside manage mode, so its one-key delete goes too.
    Button(IDC_DELETE_ALL)->hide();
    SelectNetTab();
}

// Returns true when the id belongs to the tabs, paging, manage or one-key delete, even if the
// handler then finds nothing to do. False leaves the command to the caller.
bool CJovraDlg::OnTabCommand(int nId) {
    // One pointer stands for all three views, since CreateViews and DestroyViews set and clear
    // them together.
    if (!m_pNetView)
        return false;
    switch (nId) {
    case IDC_TAB_MY:
        SelectMyTab();
        return true;
    case IDC_TAB_NET:
        SelectNetTab();
        return true;
    case IDC_TAB_TOOL:
        SelectToolTab();
        return true;
    case IDC_MANAGE:
        OnManage();
        return true;
    case IDC_FIRST_PAGE:
        OnTurnPage(PAGE_FIRST);
        return true;
    case IDC_PREVIOUS_PAGE:
        OnTurnPage(PAGE_PREVIOUS);
        return true;
    case IDC_NEXT_PAGE:
        OnTurnPage(PAGE_NEXT);
        return true;
    case IDC_LAST_PAGE:
        OnTurnPage(PAGE_LAST);
        return true;
    case IDC_DELETE_ALL:
        OnDeleteAll();
        return true;
    default:
        if (nId >= IDC_PAGE_1 && nId <= IDC_PAGE_7) {
            OnShowPageButton(nId);
            return true;
        }
        return false;
    }
}

// The buttons' m_bSelected is the record of the current tab: ActingView, OnManage and the tab
// switches read it. Passing one of the three tab ids therefore keeps exactly one tab selected.
void CJovraDlg::MarkTab(int nId) {
    for (int nTab : {IDC_TAB_MY, IDC_TAB_NET, IDC_TAB_TOOL}) {
        Button(nTab)->m_bSelected = nTab == nId;
        Button(nTab)->update();
    }
}

void CJovraDlg::SelectMyTab() {
    PngButton* pManage = Button(IDC_MANAGE);
    // The button is shared with the online games tab, which may have left the return picture on
    // it.
    SetButtonImage(LoadPngResource(MANAGE_IMAGE), *pManage);
    pManage->show();
    m_pNetView->hide();
    m_pToolView->hide();
    m_pMyView->show();
    MarkTab(IDC_TAB_MY);
    HighlightPage(m_pMyView);
    SetCaption(MY_TAB_TEXT);
}

void CJovraDlg::SelectNetTab() {
    // Leaving the My tab ends manage mode and hides the one-key delete button. This must come
    // before MarkTab, because OnManage picks its branch by the selected tab and would otherwise
    // act on the online games view.
    if (m_pMyView->m_bManageMode && Button(IDC_TAB_MY)->m_bSelected)
        OnManage();
    PngButton* pManage = Button(IDC_MANAGE);
    // While a game's entries are open the shared button leads back to the games; at the list of
    // games there is nothing to return from.
    if (!m_pNetView->m_bShowingGames) {
        SetButtonImage(LoadPngResource(RETURN_IMAGE), *pManage);
        pManage->show();
    } else {
        pManage->hide();
    }
    m_pMyView->hide();
    m_pToolView->hide();
    m_pNetView->show();
    MarkTab(IDC_TAB_NET);
    HighlightPage(m_pNetView);
    SetCaption(m_pNetView->m_bShowingGames ? NET_TAB_TEXT : m_pNetView->m_strOpenGameTitle);
}

void CJovraDlg::SelectToolTab() {
    // As in SelectNetTab, manage mode is ended while the My tab is still marked.
    if (m_pMyView->m_bManageMode && Button(IDC_TAB_MY)->m_bSelected)
        OnManage();
    Button(IDC_MANAGE)->hide();
    m_pMyView->hide();
    m_pNetView->hide();
    m_pToolView->show();
    MarkTab(IDC_TAB_TOOL);
    HighlightPage(m_pToolView);
    SetCaption(TOOL_TAB_TEXT);
}

// One button with two jobs. On the online games tab it closes the open game and returns to the
// page saved in m_nSavedPage; on the My tab it switches manage mode and shows the current page
// again. In both cases the tiles are hidden before the mode flag changes, and the page is shown
// after it.
void CJovraDlg::OnManage() {
    if (Button(IDC_TAB_NET)->m_bSelected) {
        Button(IDC_MANAGE)->hide();
        m_pNetView->HideAllTiles();
        m_pNetView->m_bShowingGames = true;
        m_pNetView->ShowPage(m_pNetView->m_nSavedPage);
        SetCaption(NET_TAB_TEXT);
        HighlightPage(m_pNetView);
        return;
    }
    // Manage mode belongs to the My tab; the button is hidden on the others.
    if (!Button(IDC_TAB_MY)->m_bSelected)
        return;
    m_pMyView->HideAllTiles();
    m_pMyView->m_bManageMode = !m_pMyView->m_bManageMode;
    Button(IDC_DELETE_ALL)->setVisible(m_pMyView->m_bManageMode);
    m_pMyView->ShowPage(m_pMyView->m_nPage);
    HighlightPage(m_pMyView);
}

// Null when no tab is marked, so callers must check the result.
CShowView* CJovraDlg::ActingView() const {
    if (Button(IDC_TAB_NET)->m_bSelected)
        return m_pNetView;
    if (Button(IDC_TAB_MY)->m_bSelected)
        return m_pMyView;
    if (Button(IDC_TAB_TOOL)->m_bSelected)
        return m_pToolView;
    return nullptr;
}

void CJovraDlg::OnShowPageButton(int nId) {
    CShowView* pView = ActingView();
    if (!pView)
        return;
    const int nBefore = pView->m_nPage;
    // Button ids run in step with pages: 1039 - 1036 + 1 asks for page 4.
    pView->ShowPage(nId - IDC_PAGE_1 + 1);
    // If the view's page did not change, because it was already shown or the view did not take it,
    // the marks stay as they are.
    if (pView->m_nPage == nBefore)
        return;
    for (int nPageButton = IDC_PAGE_1; nPageButton <= IDC_PAGE_7; ++nPageButton) {
        Button(nPageButton)->m_bSelected = nPageButton == nId;
        Button(nPageButton)->update();
    }
}

void CJovraDlg::OnTurnPage(int nCode) {
    CShowView* pView = ActingView();
    if (pView)
        pView->TurnPage(nCode);
    // Runs for a null view too, and then marks button 1.
    HighlightPage(pView);
}

// Clears and sets all seven page buttons, so exactly one is marked: page 5 marks 1040, while page
// 9 falls back to 1036.
void CJovraDlg::HighlightPage(const CShowView* pView) {
    const int nMarked = HighlightedPageButton(pView ? pView->m_nPage : 1);
    for (int nPageButton = IDC_PAGE_1; nPageButton <= IDC_PAGE_7; ++nPageButton) {
        Button(nPageButton)->m_bSelected = nPageButton == nMarked;
        Button(nPageButton)->update();
    }
}

void CJovraDlg::OnDeleteAll() {
    // The button is hidden outside manage mode, so the command cannot clear the list then.
    // isHidden looks at the button's own state; isVisible would also be false whenever the window
    // itself is hidden.
    if (Button(IDC_DELETE_ALL)->isHidden())
        return;
    m_entries.ClearMyList();
}

// The way into a game's entries, which OnManage's online games branch undoes. The title arrives
// separately through OnCaption.
void CJovraDlg::OnGameOpened() {
    PngButton* pManage = Button(IDC_MANAGE);
    SetButtonImage(LoadPngResource(RETURN_IMAGE), *pManage);
    pManage->hide();
    pManage->show();
    HighlightPage(m_pNetView);
}

// The title comes from the view that asked, found by its kind, not from the selected tab.
void CJovraDlg::OnCaption(int nKind) {
    switch (nKind) {
    case VIEW_NET_GAMES:
        SetCaption(m_pNetView->m_strOpenGameTitle);
        break;
    case VIEW_MY_LIST:
        m_pCaption->setText(m_pMyView->m_strOpenGameTitle);
        break;
    case VIEW_TOOLS:
        m_pCaption->setText(m_pToolView->m_strOpenGameTitle);
        break;
    default:
        break;
    }
}

void CJovraDlg::SetCaption(const QString& strText) {
    m_pCaption->setText(strText);
    RepaintCaption();
}

void CJovraDlg::RepaintCaption() {
    // Repaints the window itself, not just the label. With the label at MAIN_CAPTION_RECT, x 30
    // and width 120, the area runs from x 0 over 150 pixels and so covers the marker at x 12.
    update(m_pCaption->geometry().adjusted(-CAPTION_MARKER_REACH, 0, 0, 0));
}
