#include "desk/catalog/EntryService.h"

#include "common/zip/FolderPath.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/EntryRun.h"
#include "desk/catalog/InstalledFlag.h"
#include "desk/catalog/MyListRecord.h"
#include "desk/catalog/ProgramPath.h"

#include <algorithm>
#include <optional>

namespace {

// The read length of a program path, terminator included.
constexpr int PROGRAM_PATH_READ_SIZE = 400;

// Returns a copy, so the result outlives a temporary list such as the one Tools() returns, and
// changing it leaves the catalog alone until an Update call.
std::optional<CGameTool> FindEntry(const CGameToolList& list, int nId) {
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [nId](const CGameTool& entry) { return entry.m_nId == nId; });
    return it == list.cend() ? std::nullopt : std::optional<CGameTool>(*it);
}

// Searches m_pEntries because it holds the fixed entries as well as the tools; m_pGameTools would
// miss ids such as 123411.
std::optional<CGameTool> FindGameEntry(const std::optional<CNetGame>& game, int nId) {
    if (!game || !game->m_pEntries)
        return std::nullopt;
    return FindEntry(*game->m_pEntries, nId);
}

void SetInstallState(CGameTool& entry, const QString& strIconPath, bool bInstalled) {
    entry.m_strIconPath = strIconPath;
    entry.m_bInstalled = bInstalled;
}

} // namespace

// AppDir() is asked through the member because the parameter has been moved from by then. This
// needs m_pCatalog to stay declared before m_strAppDir, and a catalog that is not null.
CEntryService::CEntryService(std::shared_ptr<CCatalog> pCatalog, QObject* pParent)
    : QObject(pParent), m_pCatalog(std::move(pCatalog)), m_strAppDir(m_pCatalog->AppDir()) {}

void CEntryService::MarkInstalled(const CGameTool& record) {
    const int nId = record.m_nId;
    std::optional<CGameTool> entry;
    if (record.m_nGameId != 0) {
        const std::optional<CNetGame> game = m_pCatalog->FindNetGame(record.m_nGameId);
        entry = FindGameEntry(game, nId);
        if (!entry)
            return;
        SetInstallState(*entry, InstalledToolIconPath(m_strAppDir, nId, entry->m_nType), true);
        emit EntryChanged(*entry, false);
        m_pCatalog->UpdateGameEntry(game->m_nGameId, *entry);
        m_pCatalog->SaveToolCatalog(game->m_nGameId);
    } else {
        entry = FindEntry(m_pCatalog->Tools(), nId);
        if (!entry)
            return;
        SetInstallState(*entry, InstalledToolIconPath(m_strAppDir, nId, entry->m_nType), true);
        m_pCatalog->UpdateTool(*entry);
        PatchInstalled(NormalCfgPath(m_strAppDir), ToolFileKind::NormalTools, nId, true);
        emit EntryChanged(*entry, false);
    }
    UpdateMyListEntry(*entry, true);
}

// Also handles the fixed entries, since FindGameEntry covers them. The records are updated first
// and the tool's folder is emptied last.
void CEntryService::UninstallGameEntry(int nGameId, int nId) {
    const std::optional<CNetGame> game = m_pCatalog->FindNetGame(nGameId);
    std::optional<CGameTool> entry = FindGameEntry(game, nId);
    if (!entry)
        return;
    SetInstallState(*entry, DefaultIconPath(m_strAppDir, DefaultIcon::Program), false);
    emit EntryChanged(*entry, false);
    m_pCatalog->UpdateGameEntry(game->m_nGameId, *entry);
    m_pCatalog->SaveToolCatalog(game->m_nGameId);
    // With the path emptied, the next LoadGameEntries finds no program path and gives the launch
    // entry the default icon again, matching the icon set above.
    if (IsLaunchEntry(nId))
        WriteProgramPath(m_strAppDir, game->m_nGameId, QString());
    UpdateMyListEntry(*entry, false);
    DeleteFolderContents(ToolFolderPath(m_strAppDir, nId));
}

void CEntryService::UninstallTool(int nId) {
    std::optional<CGameTool> entry = FindEntry(m_pCatalog->Tools(), nId);
    if (!entry)
        return;
    SetInstallState(*entry, DefaultIconPath(m_strAppDir, DefaultIcon::Program), false);
    m_pCatalog->UpdateTool(*entry);
    PatchInstalled(NormalCfgPath(m_strAppDir), ToolFileKind::NormalTools, nId, false);
    emit EntryChanged(*entry, false);
    UpdateMyListEntry(*entry, false);
    DeleteFolderContents(ToolFolderPath(m_strAppDir, nId));
}

// UpdateMyEntry returns false when the My list has no entry with this id, and then Usedcfg.dat is
// not touched.
void CEntryService::UpdateMyListEntry(const CGameTool& entry, bool bInstalled) {
    if (m_pCatalog->UpdateMyEntry(entry))
        PatchInstalled(UsedCfgPath(m_strAppDir), ToolFileKind::MyList, entry.m_nId, bInstalled);
}

QString CEntryService::ProgramPath(const CGameTool& entry) const {
    return ReadProgramPath(m_strAppDir, entry.m_nGameId, QString(), PROGRAM_PATH_READ_SIZE);
}

void CEntryService::SetProgramPath(const CGameTool& entry, const QString& strPath) {
    WriteProgramPath(m_strAppDir, entry.m_nGameId, strPath);
}

void CEntryService::TakeGameIcon(int nGameId, int nId) {
    const std::optional<CNetGame> game = m_pCatalog->FindNetGame(nGameId);
    std::optional<CGameTool> entry = FindGameEntry(game, nId);
    if (!entry)
        return;
    // The game's icon does not mean installed: the flag is set to false along with it. For a
    // launch entry nothing needs saving in the game's file, because FixedEntries picks this icon
    // whenever the game has a program path.
    SetInstallState(*entry, GameIconPath(m_strAppDir, game->m_nGameId), false);
    emit EntryChanged(*entry, true);
    m_pCatalog->UpdateMyEntry(*entry);
}

// Only the entry's id is passed on, so the record added comes from the general tools or the open
// game's entries, not from the caller's copy. When MyListRecord gives none, the list stays as it
// is and no signal is sent.
void CEntryService::AddRunEntryToMyList(const CGameTool& entry, const CGameToolList* pOpenEntries) {
    const std::optional<CGameTool> record = MyListRecord(*m_pCatalog, pOpenEntries, entry.m_nId);
    if (!record)
        return;
    m_pCatalog->AddToMyList(*record);
    emit MyListChanged(m_pCatalog->MyList());
}

void CEntryService::RemoveFromMyList(int nId) {
    // Only the My list's copy goes; the catalog record and the tool's files stay.
    m_pCatalog->RemoveFromMyList(nId);
    // LoadMyList replaces the list from its file after writing pending saves, so the signal
    // carries what a fresh load gives.
    m_pCatalog->LoadMyList();
    emit MyListChanged(m_pCatalog->MyList());
}

void CEntryService::ClearMyList() {
    m_pCatalog->ClearMyList();
    // The emptied list has to be saved before LoadMyList, which replaces the list in memory with
    // what the file holds.
    m_pCatalog->SaveMyList();
    m_pCatalog->LoadMyList();
    emit MyListChanged(m_pCatalog->MyList());
}
