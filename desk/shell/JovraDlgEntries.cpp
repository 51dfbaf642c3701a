// The main window's handling of entries: running them, a finished download, deleting and
// uninstalling them, and a game's newly chosen program path.
#include "desk/shell/JovraDlg.h"

#include "common/platform/ProgramStart.h"
#include "common/platform/ShellOpen.h"
#include "common/platform/UserPrompts.h"
#include "common/zip/FolderPath.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/EntryRun.h"
#include "desk/catalog/InstalledFlag.h"
#include "desk/catalog/MyListRecord.h"
#include "desk/catalog/ProgramPath.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/TileShape.h"
#include "desk/download/ToolProgram.h"
#include "desk/settings/UserConfig.h"
#include "desk/shell/Popups.h"

#include <algorithm>

namespace {

// Read lengths, terminator included.
constexpr int AUTOMIN_READ_SIZE = 40;
constexpr int PROGRAM_PATH_READ_SIZE = 400;
// Stored for id 1 when the popup map is first found empty, so that id 1 never opens a popup.
constexpr quint32 POPUP_RESERVED = 3;
const QString CANNOT_RUN_TEXT = QStringLiteral("程序无法运行，请检查目录设置是否正确!");
const QString MESSAGE_CAPTION = QStringLiteral("Jovra_desk");

bool IsLaunchEntry(int nId) {
    return nId > 100000 && nId % 100 == 11;
}

std::optional<CGameTool> FindEntry(const CGameToolList& list, int nId) {
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [nId](const CGameTool& entry) { return entry.m_nId == nId; });
    return it == list.cend() ? std::nullopt : std::optional<CGameTool>(*it);
}

std::optional<CGameTool> FindGameEntry(const std::optional<CNetGame>& game, int nId) {
    if (!game || !game->m_pEntries)
        return std::nullopt;
    return FindEntry(*game->m_pEntries, nId);
}

void SetInstallState(CGameTool& entry, const QString& strIconPath, bool bInstalled) {
    entry.m_strIconPath = strIconPath;
    entry.m_bInstalled = bInstalled;
}

// The tiles of the entry take its record and icon; the icon is loaded again at the next paint.
void UpdateTiles(CShowView* pView, const CGameTool& entry, bool bFirstOnly = false) {
    if (!pView)
        return;
    for (CShowBox* pTile : pView->ToolTiles()) {
        if (pTile->m_nId != entry.m_nId)
            continue;
        pTile->m_strIconPath = entry.m_strIconPath;
        pTile->m_pIconImage.reset();
        pTile->m_tool = entry;
        pTile->update();
        if (bFirstOnly)
            return;
    }
}

void OpenWebEntry(const QString& strAddress) {
    if (IsWebAddress(strAddress))
        ShellOpen(strAddress);
}

} // namespace

CShowBox* CJovraDlg::OwnToolTile(qintptr lParam) const {
    // Compared as an address before it is used as a tile.
    const auto* pObject = reinterpret_cast<const QObject*>(lParam);
    for (const CShowView* pView : {m_pNetView, m_pMyView, m_pToolView}) {
        if (!pView)
            continue;
        for (CShowBox* pTile : pView->ToolTiles()) {
            if (static_cast<const QObject*>(pTile) == pObject)
                return pTile;
        }
    }
    return nullptr;
}

CShowView* CJovraDlg::OwnView(qintptr lParam) const {
    const auto* pObject = reinterpret_cast<const QObject*>(lParam);
    for (CShowView* pView : {m_pNetView, m_pMyView, m_pToolView}) {
        if (pView && static_cast<const QObject*>(pView) == pObject)
            return pView;
    }
    return nullptr;
}

qintptr CJovraDlg::RunEntry(qintptr lParam) {
    // Game tiles are not among the tool tiles: their request does nothing.
    CShowBox* pTile = OwnToolTile(lParam);
    if (!pTile)
        return 0;
    // A copy: the handlers below may give the tile a new record or retire it.
    const CGameTool entry = pTile->m_tool;
    m_reportThreads.ToolRunReportThread({entry.m_nId, entry.m_nGameId, entry.m_nType});
    const bool bAutomin = ReadUserFlag(m_strAppDir, USERCFG_KEY_AUTOMIN, AUTOMIN_READ_SIZE);
    bool bMinimise = false;
    switch (RunKindOf(entry)) {
    case EntryRunKind::SmallPopup:
    case EntryRunKind::BigPopup:
        bMinimise = OpenEntryPopup(entry);
        break;
    case EntryRunKind::Link:
    case EntryRunKind::OpenAddress:
        OpenWebEntry(entry.m_strUrl);
        break;
    case EntryRunKind::LaunchGame:
        if (!LaunchGame(*pTile, entry))
            return 0;
        bMinimise = true;
        break;
    case EntryRunKind::ToolProgram:
        bMinimise = RunTool(entry);
        break;
    }
    if (bMinimise && bAutomin)
        showMinimized();
    AddRunEntryToMyList(entry);
    return 0;
}

bool CJovraDlg::OpenEntryPopup(const CGameTool& entry) {
    if (g_popups.isEmpty())
        g_popups.insert(1, POPUP_RESERVED);
    const auto nEntryId = quint32(entry.m_nId);
    const auto it = g_popups.constFind(nEntryId);
    if (it != g_popups.cend() && *it != POPUP_CLOSED)
        return false;
    if (!m_fnOpenWebPopup || !IsWebAddress(entry.m_strUrl))
        return false;
    const QString strCaption = PopupCaption(m_pCatalog->FindNetGame(entry.m_nGameId), entry);
    QWidget* pPopup = m_fnOpenWebPopup(entry.m_nType, strCaption, entry.m_strUrl, nEntryId, this);
    if (!pPopup)
        return false;
    g_popups.insert(nEntryId, POPUP_OPEN);
    connect(pPopup, &QObject::destroyed, [nEntryId] { g_popups[nEntryId] = POPUP_CLOSED; });
    return true;
}

bool CJovraDlg::LaunchGame(CShowBox& tile, const CGameTool& entry) {
    QString strPath =
        ReadProgramPath(m_strAppDir, entry.m_nGameId, QString(), PROGRAM_PATH_READ_SIZE);
    if (!strPath.isEmpty()) {
        StartProgram(strPath);
        return true;
    }
    // The tile is not used after this: the file dialog runs an event loop.
    tile.SetProgramPath();
    strPath = ReadProgramPath(m_strAppDir, entry.m_nGameId, QString(), PROGRAM_PATH_READ_SIZE);
    if (strPath.isEmpty())
        return false;
    if (!StartProgram(strPath)) {
        if (m_pPrompts)
            m_pPrompts->ShowMessageBox(this, CANNOT_RUN_TEXT, MESSAGE_CAPTION,
                                       {PromptButtons::Ok, PromptIcon::None});
        return false;
    }
    return true;
}

bool CJovraDlg::RunTool(const CGameTool& tool) {
    if (tool.m_bInstalled) {
        // The name comes from the server: nothing outside the tool's folder may start.
        const QString strProgram =
            ToolProgramPath(ToolFolderPath(m_strAppDir, tool.m_nId), tool.m_strExeName);
        if (strProgram.isEmpty())
            return false;
        StartProgram(strProgram);
        return true;
    }
    if (tool.m_strUrl.isEmpty() || !m_fnStartDownload)
        return false;
    m_fnStartDownload(this, tool);
    return true;
}

void CJovraDlg::AddRunEntryToMyList(const CGameTool& entry) {
    const CGameToolList* pOpenEntries =
        m_pNetView && m_pNetView->m_pOpenEntries ? m_pNetView->m_pOpenEntries.get() : nullptr;
    const std::optional<CGameTool> record = MyListRecord(*m_pCatalog, pOpenEntries, entry.m_nId);
    if (!record)
        return;
    m_pCatalog->AddToMyList(*record);
    RebuildMyView();
}

void CJovraDlg::RebuildMyView() {
    if (!m_pMyView)
        return;
    m_pMyView->DestroyToolTiles();
    for (const CGameTool& entry : m_pCatalog->MyList())
        m_pMyView->AddToolTile(entry);
    m_pMyView->LayoutTiles();
    m_pMyView->ShowFirstPage();
}

qintptr CJovraDlg::OnToolInstalled(const CGameTool* pTool) {
    if (!pTool)
        return 0;
    const int nId = pTool->m_nId;
    const QString strIcon = ToolIconPath(m_strAppDir, nId);
    std::optional<CGameTool> entry;
    if (pTool->m_nGameId != 0) {
        const std::optional<CNetGame> game = m_pCatalog->FindNetGame(pTool->m_nGameId);
        entry = FindGameEntry(game, nId);
        if (!entry)
            return 0;
        SetInstallState(*entry, strIcon, true);
        UpdateTiles(m_pNetView, *entry);
        UpdateTiles(m_pMyView, *entry);
        m_pCatalog->UpdateGameEntry(game->m_nGameId, *entry);
        m_pCatalog->SaveToolCatalog(game->m_nGameId);
    } else {
        entry = FindEntry(m_pCatalog->Tools(), nId);
        if (!entry)
            return 0;
        SetInstallState(*entry, strIcon, true);
        m_pCatalog->UpdateTool(*entry);
        PatchInstalled(NormalCfgPath(m_strAppDir), ToolFileKind::NormalTools, nId, true);
        UpdateTiles(m_pToolView, *entry);
        UpdateTiles(m_pMyView, *entry);
    }
    UpdateMyListEntry(*entry, true);
    return 0;
}

void CJovraDlg::UpdateMyListEntry(const CGameTool& entry, bool bInstalled) {
    if (m_pCatalog->UpdateMyEntry(entry))
        PatchInstalled(UsedCfgPath(m_strAppDir), ToolFileKind::MyList, entry.m_nId, bInstalled);
}

qintptr CJovraDlg::DeleteEntry(int nId, qintptr lParam) {
    const CShowView* pView = OwnView(lParam);
    if (!pView)
        return 0;
    switch (pView->m_nKind) {
    case VIEW_MY_LIST:
        // Only the My list's copy goes; the catalog record and the tool's files stay.
        m_pCatalog->RemoveFromMyList(nId);
        m_pCatalog->LoadMyList();
        RebuildMyView();
        break;
    case VIEW_NET_GAMES:
        UninstallGameEntry(nId);
        break;
    case VIEW_TOOLS:
        UninstallTool(nId);
        break;
    default:
        break;
    }
    return 0;
}

void CJovraDlg::UninstallGameEntry(int nId) {
    const std::optional<CNetGame> game = m_pCatalog->FindNetGame(m_pNetView->m_nOpenGameId);
    std::optional<CGameTool> entry = FindGameEntry(game, nId);
    if (!entry)
        return;
    SetInstallState(*entry, DefaultIconPath(m_strAppDir, DefaultIcon::Program), false);
    UpdateTiles(m_pNetView, *entry);
    UpdateTiles(m_pMyView, *entry);
    m_pCatalog->UpdateGameEntry(game->m_nGameId, *entry);
    m_pCatalog->SaveToolCatalog(game->m_nGameId);
    if (IsLaunchEntry(nId))
        WriteProgramPath(m_strAppDir, game->m_nGameId, QString());
    UpdateMyListEntry(*entry, false);
    DeleteFolderContents(ToolFolderPath(m_strAppDir, nId));
}

void CJovraDlg::UninstallTool(int nId) {
    std::optional<CGameTool> entry = FindEntry(m_pCatalog->Tools(), nId);
    if (!entry)
        return;
    SetInstallState(*entry, DefaultIconPath(m_strAppDir, DefaultIcon::Program), false);
    m_pCatalog->UpdateTool(*entry);
    PatchInstalled(NormalCfgPath(m_strAppDir), ToolFileKind::NormalTools, nId, false);
    UpdateTiles(m_pToolView, *entry);
    UpdateTiles(m_pMyView, *entry);
    UpdateMyListEntry(*entry, false);
    DeleteFolderContents(ToolFolderPath(m_strAppDir, nId));
}

qintptr CJovraDlg::OnProgramPathSet(int nId, qintptr lParam) {
    const CShowView* pView = OwnView(lParam);
    if (!pView || pView->m_nKind != VIEW_NET_GAMES)
        return 0;
    const std::optional<CNetGame> game = m_pCatalog->FindNetGame(m_pNetView->m_nOpenGameId);
    std::optional<CGameTool> entry = FindGameEntry(game, nId);
    if (!entry)
        return 0;
    SetInstallState(*entry, GameIconPath(m_strAppDir, game->m_nGameId), false);
    UpdateTiles(m_pNetView, *entry, true);
    UpdateTiles(m_pMyView, *entry, true);
    m_pCatalog->UpdateMyEntry(*entry);
    return 0;
}
