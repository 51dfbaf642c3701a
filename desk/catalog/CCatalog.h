#pragma once

#include "desk/catalog/CGameTool.h"
#include "desk/catalog/CNetGame.h"
#include "desk/catalog/PendingSaves.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// The three catalog lists of the main window and the operations on them and on their files.
//
// A game's two entry lists are read from its tool file the first time the game is looked up (a
// large catalog would otherwise read hundreds of files before the window shows); NetGames() hands
// out the games as they are, with lists only where they were read. ReloadCatalog leaves the
// games and the general tools to be read when they are first asked for or changed: a window that
// shows another tab first reads neither before it shows.
//
// Synchronisation changes the lists on its worker while the UI thread reads them, so one mutex
// guards them and readers get copies. A game's two entry lists are shared by the record and its
// copies, which views keep: the worker's operations give a game new lists instead of changing
// them, and the Update functions, which change them in place, take the mutex and belong to the UI
// thread, the only one that reads those lists without it.
//
// Each change is written at once, unless a CCatalogBatch is open: then every changed file is
// written once when the batch ends. "lasttime" rises only after the files it covers are on disk.
class CCatalog {
public:
    explicit CCatalog(const QString& strAppDir);
    CCatalog(const CCatalog&) = delete;
    CCatalog& operator=(const CCatalog&) = delete;

    const QString& AppDir() const { return m_strAppDir; }

    // Each replaces its list whole and returns its size. Pending saves are written first.
    int LoadNetGames();
    int LoadNormalTools();
    int LoadMyList(); // looks games up: after LoadNetGames
    // The data side of rebuilding after synchronisation, and of the first build; the general
    // tools are read on demand.
    void ReloadCatalog();

    void SaveNetGames();
    void SaveToolCatalog(int nGameId); // 0: the general tools
    void SaveMyList();

    // A game with the same id is replaced in place and keeps its entries (copied into new lists);
    // otherwise the game becomes the nPosition-th (from 1), or the last when there are fewer.
    bool PutNetGame(CNetGame game, int nPosition);
    bool RemoveNetGame(int nGameId);
    // Replaces every tool with the same id, or appends (before the 1000th entry of a longer
    // list). False when nGameId is neither 0 nor a game of the catalog.
    bool PutTool(int nGameId, const CGameTool& tool);
    bool RemoveTool(int nGameId, int nToolId);
    // Appends, or inserts before the 10000th entry of a longer list.
    bool AddToMyList(const CGameTool& entry);
    // True also for an empty list, which is left unwritten.
    bool RemoveFromMyList(int nId);
    void ClearMyList();
    void RaiseLastTime(int nTime);

    // Both with the game's entry lists. Id 0 finds no game.
    std::optional<CNetGame> FindNetGame(int nGameId) const;
    std::optional<CNetGame> FindToolOwner(int nToolId) const;
    CNetGameList NetGames() const;
    CGameToolList Tools() const;
    CGameToolList MyList() const;

    // Copy the entry over the records with its id, in memory only: every one in the game's two
    // lists, the first one of the general tools, the first one of the My list. False when none.
    bool UpdateGameEntry(int nGameId, const CGameTool& entry);
    bool UpdateTool(const CGameTool& tool);
    bool UpdateMyEntry(const CGameTool& entry);

    // Writes what is pending now, batch or not; false when a file could not be written.
    bool Flush();

private:
    friend class CCatalogBatch;
    void BeginBatch();
    void EndBatch();

    int LoadNetGamesLocked();
    void ForgetNetGamesLocked();
    // The games, read from their file if they were forgotten.
    CNetGameList& NetGamesLocked() const;
    int LoadNormalToolsLocked();
    int LoadMyListLocked();
    void ForgetToolsLocked();
    // The general tools, read from their file if they were forgotten.
    CGameToolList& ToolsLocked() const;
    void Changed();
    const CNetGame* FindGameLocked(int nGameId) const;
    CNetGame* FindGameLocked(int nGameId);
    // The records' lists are filled in on demand, also by the const lookups.
    CNetGame* GameWithEntriesLocked(int nGameId) const;
    std::shared_ptr<CGameToolList> CurrentToolsLocked(CNetGame& game) const;
    void MarkToolCatalogLocked(int nGameId);

    const QString m_strAppDir;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<CNetGameList> m_pNetGames; // null: read when first needed
    mutable std::shared_ptr<CGameToolList> m_pTools;   // null: read when first needed
    std::shared_ptr<CGameToolList> m_pMyList;
    CPendingSaves m_pending;
    int m_nBatchDepth = 0;
};
