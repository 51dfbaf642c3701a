/*
 * Keeps the games, the general tools and the user's own list in memory and passes changes on to be
 * saved. Public methods take the mutex and work through the Locked helpers, which expect it to be
 * held; it is not recursive, so a helper must not call a public method that locks. A null game or
 * tool list means "not read yet", and the next access reads the file. Edits that are to be saved
 * are marked in m_pending and end in Changed, which writes at once unless a batch is open.
 */
#include "desk/catalog/CCatalog.h"

#include "common/ini/ProfileFile.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/EntryRun.h"
#include "desk/catalog/GameEntries.h"
#include "desk/catalog/NetGameFile.h"
#include "desk/catalog/ToolFile.h"

#include <algorithm>

namespace {

constexpr qsizetype TOOL_LIST_LIMIT = 999;
constexpr qsizetype MY_LIST_LIMIT = 9999;

using Lock = std::lock_guard<std::mutex>;

// A list that already holds more than nLimit entries takes new ones at position nLimit + 1.
void AppendWithin(CGameToolList& list, const CGameTool& entry, qsizetype nLimit) {
    // With a limit of 999, the list grows by appending up to 1000 entries. From then on a new
    // entry goes in at index 999, ahead of the one that was last.
    if (list.size() > nLimit)
        list.insert(nLimit, entry);
    else
        list.append(entry);
}

qsizetype IndexOfId(const CGameToolList& list, int nId) {
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [nId](const CGameTool& tool) { return tool.m_nId == nId; });
    return it == list.cend() ? -1 : it - list.cbegin();
}

// A list handed to another thread, or made from one that other threads still read, gets storage
// of its own: Qt's copy on write is no barrier between two threads detaching the same storage.
template <typename T> QList<T> OwnCopy(const QList<T>& list) {
    return QList<T>(list.cbegin(), list.cend());
}

} // namespace

// The lists start empty rather than null, so nothing is read from the files until a load or
// reload. The user's own list is never null afterwards either, which is why it is used without a
// check.
CCatalog::CCatalog(const QString& strAppDir)
    : m_strAppDir(strAppDir), m_pNetGames(std::make_shared<CNetGameList>()),
      m_pTools(std::make_shared<CGameToolList>()), m_pMyList(std::make_shared<CGameToolList>()),
      m_pending(strAppDir) {}

int CCatalog::LoadNetGames() {
    const Lock lock(m_mutex);
    return LoadNetGamesLocked();
}

int CCatalog::LoadNormalTools() {
    const Lock lock(m_mutex);
    return LoadNormalToolsLocked();
}

int CCatalog::LoadMyList() {
    const Lock lock(m_mutex);
    return LoadMyListLocked();
}

void CCatalog::ReloadCatalog() {
    const Lock lock(m_mutex);
    // The games are dropped before the user's own list is loaded, so that its titles come from
    // freshly read games. Games and tools are read again at their next use.
    ForgetNetGamesLocked();
    LoadMyListLocked();
    ForgetToolsLocked();
}

int CCatalog::LoadNetGamesLocked() {
    ForgetNetGamesLocked();
    return int(NetGamesLocked().size());
}

void CCatalog::ForgetNetGamesLocked() {
    // Pending changes are written before the list goes, so that the next read finds them in the
    // file. If that fails, the pending games are dropped along with the list.
    if (!m_pending.Write())
        m_pending.DropNetGames();
    m_pNetGames.reset();
}

// Reads the file when the list is null, even from a const method, so the mutex must be held here
// too. The reference is good only until the list is reset.
CNetGameList& CCatalog::NetGamesLocked() const {
    if (!m_pNetGames)
        m_pNetGames = std::make_shared<CNetGameList>(
            ReadNetGames(ProfileFile(GameCfgPath(m_strAppDir)), m_strAppDir));
    return *m_pNetGames;
}

int CCatalog::LoadNormalToolsLocked() {
    ForgetToolsLocked();
    return int(ToolsLocked().size());
}

void CCatalog::ForgetToolsLocked() {
    if (!m_pending.Write())
        m_pending.DropTools();
    m_pTools.reset();
}

CGameToolList& CCatalog::ToolsLocked() const {
    if (!m_pTools)
        m_pTools = std::make_shared<CGameToolList>(ReadToolFile(
            ProfileFile(NormalCfgPath(m_strAppDir)), ToolFileKind::NormalTools, m_strAppDir));
    return *m_pTools;
}

int CCatalog::LoadMyListLocked() {
    if (!m_pending.Write())
        m_pending.DropMyList();
    auto pEntries = std::make_shared<CGameToolList>(
        ReadToolFile(ProfileFile(UsedCfgPath(m_strAppDir)), ToolFileKind::MyList, m_strAppDir));
    // A launch entry shows its game's current title and icon. When the game is unknown, the title
    // read from the file stays, but the icon path is still set from the game id.
    for (CGameTool& entry : *pEntries) {
        if (!IsLaunchEntry(entry.m_nId))
            continue;
        if (const CNetGame* pGame = FindGameLocked(entry.m_nGameId))
            entry.m_strTitle = pGame->m_strTitle;
        entry.m_strIconPath = GameIconPath(m_strAppDir, entry.m_nGameId);
    }
    m_pMyList = std::move(pEntries);
    return int(m_pMyList->size());
}

void CCatalog::SaveNetGames() {
    const Lock lock(m_mutex);
    // Called for its effect: after a reload the pointer may be null, and this fills it before it
    // is handed over for saving.
    NetGamesLocked();
    m_pending.MarkNetGames(m_pNetGames);
    Changed();
}

void CCatalog::SaveToolCatalog(int nGameId) {
    const Lock lock(m_mutex);
    MarkToolCatalogLocked(nGameId);
    Changed();
}

void CCatalog::SaveMyList() {
    const Lock lock(m_mutex);
    m_pending.MarkMyList(m_pMyList);
    Changed();
}

bool CCatalog::PutNetGame(CNetGame game, int nPosition) {
    const Lock lock(m_mutex);
    // Taken now, because the record is moved away before the stamp is added.
    const int nTime = game.m_nTime;
    if (CNetGame* pOld = FindGameLocked(game.m_nGameId)) {
        // New lists: copies of the old record still held elsewhere keep theirs untouched.
        const auto copyOf = [](const std::shared_ptr<CGameToolList>& pList) {
            return pList ? std::make_shared<CGameToolList>(OwnCopy(*pList)) : nullptr;
        };
        // The lists of the old record win over those passed in, so an update of the game's data
        // keeps its tools. A null list stays null and is read when needed.
        game.m_pGameTools = copyOf(pOld->m_pGameTools);
        game.m_pEntries = copyOf(pOld->m_pEntries);
        *pOld = std::move(game);
    } else if (nPosition >= 1 && nPosition <= NetGamesLocked().size()) {
        // Positions count from 1: among three games, 3 inserts before the last one, while 0 or 4
        // appends. A game already in the list keeps its place whatever the position.
        NetGamesLocked().insert(nPosition - 1, std::move(game));
    } else {
        NetGamesLocked().append(std::move(game));
    }
    m_pending.MarkNetGames(m_pNetGames);
    m_pending.AddStamp(nTime);
    Changed();
    return true;
}

bool CCatalog::RemoveNetGame(int nGameId) {
    const Lock lock(m_mutex);
    CNetGameList& games = NetGamesLocked();
    const auto it = std::find_if(games.cbegin(), games.cend(), [nGameId](const CNetGame& game) {
        return game.m_nGameId == nGameId;
    });
    if (it == games.cend())
        return false;
    games.remove(it - games.cbegin());
    m_pending.MarkNetGames(m_pNetGames);
    Changed();
    return true;
}

bool CCatalog::PutTool(int nGameId, const CGameTool& tool) {
    const Lock lock(m_mutex);
    CGameToolList* pTarget = nullptr;
    if (nGameId == 0) {
        pTarget = &ToolsLocked();
    } else {
        CNetGame* pGame = FindGameLocked(nGameId);
        if (!pGame)
            return false;
        // A new list: copies of the game handed out keep the one they hold.
        pGame->m_pGameTools = std::make_shared<CGameToolList>(OwnCopy(*CurrentToolsLocked(*pGame)));
        pTarget = pGame->m_pGameTools.get();
    }
    // There is no early exit, so every record with this id is replaced if the list holds
    // duplicates. The size limit matters only for a new tool.
    bool bReplaced = false;
    for (CGameTool& old : *pTarget) {
        if (old.m_nId == tool.m_nId) {
            old = tool;
            bReplaced = true;
        }
    }
    if (!bReplaced)
        AppendWithin(*pTarget, tool, TOOL_LIST_LIMIT);
    MarkToolCatalogLocked(nGameId);
    m_pending.AddStamp(tool.m_nTime);
    Changed();
    return true;
}

bool CCatalog::RemoveTool(int nGameId, int nToolId) {
    const Lock lock(m_mutex);
    if (nGameId == 0) {
        CGameToolList& tools = ToolsLocked();
        const qsizetype nIndex = IndexOfId(tools, nToolId);
        if (nIndex < 0)
            return false;
        tools.remove(nIndex);
    } else {
        CNetGame* pGame = FindGameLocked(nGameId);
        if (!pGame)
            return false;
        // The search runs on the present list, and a copy is made only once the tool is found.
        // Copies of the game handed out earlier keep the list with the tool still in it.
        const std::shared_ptr<CGameToolList> pCurrent = CurrentToolsLocked(*pGame);
        const qsizetype nIndex = IndexOfId(*pCurrent, nToolId);
        if (nIndex < 0)
            return false;
        pGame->m_pGameTools = std::make_shared<CGameToolList>(OwnCopy(*pCurrent));
        pGame->m_pGameTools->remove(nIndex);
    }
    MarkToolCatalogLocked(nGameId);
    Changed();
    return true;
}

bool CCatalog::AddToMyList(const CGameTool& entry) {
    const Lock lock(m_mutex);
    // The id is not compared with those present, so the same entry can be listed twice;
    // RemoveFromMyList then takes out the first one only.
    AppendWithin(*m_pMyList, entry, MY_LIST_LIMIT);
    m_pending.MarkMyListTime(entry.m_nTime);
    m_pending.MarkMyList(m_pMyList);
    Changed();
    return true;
}

bool CCatalog::RemoveFromMyList(int nId) {
    const Lock lock(m_mutex);
    // Removing from an empty list counts as done, whereas an id missing from a filled list gives
    // false. Neither case marks anything for saving.
    if (m_pMyList->isEmpty())
        return true;
    const qsizetype nIndex = IndexOfId(*m_pMyList, nId);
    if (nIndex < 0)
        return false;
    m_pMyList->remove(nIndex);
    m_pending.MarkMyList(m_pMyList);
    Changed();
    return true;
}

void CCatalog::ClearMyList() {
    const Lock lock(m_mutex);
    m_pMyList->clear();
    m_pending.MarkMyList(m_pMyList);
    Changed();
}

void CCatalog::RaiseLastTime(int nTime) {
    const Lock lock(m_mutex);
    m_pending.AddStamp(nTime);
    Changed();
}

std::optional<CNetGame> CCatalog::FindNetGame(int nGameId) const {
    const Lock lock(m_mutex);
    // The record is copied, but its list pointers still lead to the catalog's own lists. That is
    // why PutTool and RemoveTool give a game a new list.
    if (const CNetGame* pGame = GameWithEntriesLocked(nGameId))
        return *pGame;
    return std::nullopt;
}

std::optional<CNetGame> CCatalog::FindToolOwner(int nToolId) const {
    const Lock lock(m_mutex);
    // Each game visited without a tool list has its tool file read here. The match is then fetched
    // again by id, so that its entries are loaded as well.
    for (CNetGame& game : NetGamesLocked()) {
        if (IndexOfId(*CurrentToolsLocked(game), nToolId) >= 0)
            return *GameWithEntriesLocked(game.m_nGameId);
    }
    return std::nullopt;
}

CNetGameList CCatalog::NetGames() const {
    const Lock lock(m_mutex);
    return OwnCopy(NetGamesLocked());
}

CGameToolList CCatalog::Tools() const {
    const Lock lock(m_mutex);
    return OwnCopy(ToolsLocked());
}

CGameToolList CCatalog::MyList() const {
    const Lock lock(m_mutex);
    return OwnCopy(*m_pMyList);
}

bool CCatalog::UpdateGameEntry(int nGameId, const CGameTool& entry) {
    const Lock lock(m_mutex);
    const CNetGame* pGame = GameWithEntriesLocked(nGameId);
    if (!pGame)
        return false;
    bool bFound = false;
    // The id may be in either list or in both, so both are searched to the end. Nothing is marked
    // for saving, as in UpdateTool and UpdateMyEntry.
    for (const auto& pList : {pGame->m_pEntries, pGame->m_pGameTools}) {
        if (!pList)
            continue;
        for (CGameTool& old : *pList) {
            if (old.m_nId == entry.m_nId) {
                old = entry;
                bFound = true;
            }
        }
    }
    return bFound;
}

bool CCatalog::UpdateTool(const CGameTool& tool) {
    const Lock lock(m_mutex);
    CGameToolList& tools = ToolsLocked();
    const qsizetype nIndex = IndexOfId(tools, tool.m_nId);
    if (nIndex < 0)
        return false;
    tools[nIndex] = tool;
    return true;
}

bool CCatalog::UpdateMyEntry(const CGameTool& entry) {
    const Lock lock(m_mutex);
    const qsizetype nIndex = IndexOfId(*m_pMyList, entry.m_nId);
    if (nIndex < 0)
        return false;
    (*m_pMyList)[nIndex] = entry;
    return true;
}

bool CCatalog::Flush() {
    const Lock lock(m_mutex);
    // Writes even while a batch is open, as the loads and reloads do.
    return m_pending.Write();
}

void CCatalog::BeginBatch() {
    const Lock lock(m_mutex);
    ++m_nBatchDepth;
}

void CCatalog::EndBatch() {
    const Lock lock(m_mutex);
    // Batches nest: after two BeginBatch calls the first EndBatch leaves a depth of 1, and only
    // the second writes. The calls must pair up, since a depth of -1 would keep Changed from
    // writing.
    if (--m_nBatchDepth == 0)
        m_pending.Write();
}

void CCatalog::Changed() {
    if (m_nBatchDepth == 0)
        m_pending.Write();
}

const CNetGame* CCatalog::FindGameLocked(int nGameId) const {
    if (nGameId == 0)
        return nullptr;
    // The const view keeps the loop from detaching the list's storage. The pointer returned is
    // valid only while the mutex is held and the list is not changed.
    for (const CNetGame& game : std::as_const(NetGamesLocked())) {
        if (game.m_nGameId == nGameId)
            return &game;
    }
    return nullptr;
}

CNetGame* CCatalog::FindGameLocked(int nGameId) {
    // Id 0 stands for the general tool list in PutTool and RemoveTool, so it never names a game.
    if (nGameId == 0)
        return nullptr;
    for (CNetGame& game : NetGamesLocked()) {
        if (game.m_nGameId == nGameId)
            return &game;
    }
    return nullptr;
}

CNetGame* CCatalog::GameWithEntriesLocked(int nGameId) const {
    if (nGameId == 0)
        return nullptr;
    for (CNetGame& game : NetGamesLocked()) {
        if (game.m_nGameId != nGameId)
            continue;
        // Entries are loaded at the first request for a game, so records reached in other ways may
        // still have a null entry list.
        if (!game.m_pEntries)
            LoadGameEntries(m_strAppDir, game);
        return &game;
    }
    return nullptr;
}

std::shared_ptr<CGameToolList> CCatalog::CurrentToolsLocked(CNetGame& game) const {
    // A game put in since the last load has no lists yet. Its tool file still holds its tools,
    // which an empty list would wipe out at the next save.
    if (!game.m_pGameTools)
        game.m_pGameTools = std::make_shared<CGameToolList>(ReadGameTools(m_strAppDir, game));
    return game.m_pGameTools;
}

void CCatalog::MarkToolCatalogLocked(int nGameId) {
    if (nGameId == 0) {
        // As in SaveNetGames, this makes sure the pointer is filled before it is passed on.
        ToolsLocked();
        m_pending.MarkToolCatalog(0, m_pTools);
        return;
    }
    // An unknown game marks nothing, so a save for it has no tool list to write.
    if (CNetGame* pGame = FindGameLocked(nGameId))
        m_pending.MarkToolCatalog(nGameId, CurrentToolsLocked(*pGame));
}
