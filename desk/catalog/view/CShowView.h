#pragma once

#include "desk/catalog/CGameTool.h"
#include "desk/catalog/CNetGame.h"
#include "desk/catalog/view/HandlerDepth.h"
#include "desk/catalog/view/TileContext.h"
#include "desk/catalog/view/TileRecord.h"
#include "desk/serverlink/FeedbackReport.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class CShowBox;

// Kinds of the three tab views.
inline constexpr int VIEW_NET_GAMES = 1;
inline constexpr int VIEW_MY_LIST = 2;
inline constexpr int VIEW_TOOLS = 3;

// The tab area of the main window: the tiles of one list on a grid of 4 × 5 cells, one page of
// 20 at a time. The online games view shows either all games or the entries of the game opened.
// Its tiles' requests leave it as its own signals; tiles it has retired reach nobody.
class CShowView : public QWidget {
    Q_OBJECT

public:
    // A visible child of the main window at the tab area, on page 1 with no tiles.
    static CShowView* CreateTabView(int nControlId, int nKind, QWidget* pMainWindow,
                                    const CTileContext& context);

    int ControlId() const { return m_nControlId; }

    // Tiles for the games or entries, appended; each is made when its page is first shown.
    void AddGameTiles(const CNetGameList& games);
    void AddToolTiles(const CGameToolList& tools);
    // As AddToolTiles and ShowFirstPage, with the entries that fnTools gives once the view first
    // needs them: shown, paged, asked for its tiles or told of a change. A tab that is not shown
    // first reads its list after start-up.
    void AddToolTilesLater(std::function<CGameToolList()> fnTools);
    // As AddGameTiles, SetGameList and ShowFirstPage, with the games that fnGames gives once the
    // view first needs them, as AddToolTilesLater.
    void AddGameTilesLater(std::function<CNetGameList()> fnGames);
    // The online games view searches this list when a game is opened.
    void SetGameList(const CNetGameList& games);

    void ShowFirstPage();
    // Nothing changes on an empty list or for a page that does not exist.
    void ShowPage(int nPage);
    // PAGE_FIRST, PAGE_PREVIOUS, PAGE_NEXT or PAGE_LAST.
    void TurnPage(int nCode);
    void HideAllTiles();
    // The tiles leave the view at once and are deleted once none of their handlers runs: the
    // request that led here may come from one of them, even from under its menu or a dialog.
    void DestroyGameTiles();
    void DestroyToolTiles();
    // The view is hidden and deleted once none of its tiles' handlers runs.
    void Retire();
    void OpenGame(int nGameId);

    // Every tile of the list, in its cell; those of pages never shown are made now.
    const QList<CShowBox*>& ShownTiles();
    const QList<CShowBox*>& GameTiles() {
        TakeLaterLists();
        return AllTiles(m_GameTiles);
    }
    const QList<CShowBox*>& ToolTiles() {
        TakeLaterLists();
        return AllTiles(m_ToolTiles);
    }

    // The entry's tiles take its record and icon when the entry belongs to this view's list (the
    // online view: a game's entries; the general tools view: general tools) or this is the My view.
    void UpdateEntryTiles(const CGameTool& entry, bool bFirstTileOnly);
    // The My view: its tiles built anew from the list, on page 1.
    void RebuildToolTiles(const CGameToolList& entries);

    const int m_nKind;
    std::shared_ptr<CGameToolList> m_pOpenEntries;
    bool m_bHoldsGames = false;
    bool m_bShowingGames = false;
    bool m_bManageMode = false;
    int m_nPage = 1;
    int m_nSavedPage = 0;
    int m_nOpenGameId = 0;
    QString m_strOpenGameTitle;
    int m_nClickedToolId = 0;

signals:
    void RunRequested(const CGameTool& entry);
    void DeleteRequested(int nId);
    void ProgramPathRequested(const CGameTool& entry);
    void FeedbackRequested(const CFeedbackSubject& subject);
    // A game's entries are shown.
    void GameOpened();
    // The caption should show this view's title.
    void CaptionRequested(int nKind);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    // The records of one list, games or entries, and their tiles. A catalog holds thousands of
    // entries and a page shows 20, so a tile is made when its page is first shown; the records
    // share the lists they were given rather than copying them.
    struct CTileList {
        CNetGameList m_games;
        CGameToolList m_tools;
        QHash<qsizetype, CGameTool> m_changed; // entries changed since, by position
        QList<CShowBox*> m_tiles;              // nullptr until made
        int Id(qsizetype nIndex) const;
        CTileRecord Record(qsizetype nIndex) const;
    };

    CShowView(int nControlId, int nKind, QWidget* pMainWindow, const CTileContext& context);
    void TakeLaterLists();
    CTileList& ShownList();
    CShowBox* TileAt(CTileList& list, int nIndex);
    const QList<CShowBox*>& AllTiles(CTileList& list);
    void ApplyPageRule(bool bDeleteFlags);
    // The icons of the shown page's tiles, read on a pool thread while the page waits to paint.
    void ReadPageIconsAhead();
    void OnSelect(int nEntryId);
    void Destroy(CTileList& list);

    const int m_nControlId;
    const CTileContext m_context;
    CHandlerDepth m_handlers{*this};
    CNetGameList m_gameList;
    CTileList m_GameTiles;
    CTileList m_ToolTiles;
    std::function<CNetGameList()> m_fnLaterGames;
    std::function<CGameToolList()> m_fnLaterTools;
};
