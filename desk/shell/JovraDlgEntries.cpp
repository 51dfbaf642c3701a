// The main window's handling of entries: running them, and passing the views' requests to delete
// an entry or store a program path on to the catalog's entry service.
#include "desk/shell/JovraDlg.h"

#include "common/platform/ShellOpen.h"
#include "common/platform/UserPrompts.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/EntryRun.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/ProgramPathPrompt.h"
#include "desk/catalog/view/TileShape.h"
#include "desk/download/ToolProgram.h"
#include "desk/launch/ProgramLaunch.h"
#include "desk/settings/UserConfig.h"

namespace {

// Read length, terminator included.
constexpr int AUTOMIN_READ_SIZE = 40;
const QString CANNOT_RUN_TEXT = QStringLiteral("程序无法运行，请检查目录设置是否正确!");

// An address that IsWebAddress rejects is dropped silently; RunEntry still goes on to its My list
// step for such an entry.
void OpenWebEntry(const QString& strAddress) {
    if (IsWebAddress(strAddress))
        ShellOpen(strAddress);
}

} // namespace

void CJovraDlg::ConnectView(CShowView* pView) {
    const int nKind = pView->m_nKind;
    connect(pView, &CShowView::RunRequested, this,
            [this, nKind](const CGameTool& entry) { RunEntry(entry, nKind); });
    connect(pView, &CShowView::DeleteRequested, this,
            [this, nKind](int nId) { DeleteEntry(nKind, nId); });
    connect(pView, &CShowView::ProgramPathRequested, this,
            [this, nKind](const CGameTool& entry) { AskProgramPathOf(nKind, entry); });
    connect(pView, &CShowView::FeedbackRequested, this, &CJovraDlg::OnFeedback);
    connect(pView, &CShowView::GameOpened, this, &CJovraDlg::OnGameOpened);
    connect(pView, &CShowView::CaptionRequested, this, &CJovraDlg::OnCaption);
    connect(&m_entries, &CEntryService::EntryChanged, pView, &CShowView::UpdateEntryTiles);
    if (nKind == VIEW_MY_LIST)
        connect(&m_entries, &CEntryService::MyListChanged, pView, &CShowView::RebuildToolTiles);
}

void CJovraDlg::RunEntry(CGameTool entry, int nViewKind) {
    // entry is a copy: the handlers below may give the tile a new record or retire it.
    m_reportThreads.ToolRunReportThread({entry.m_nId, entry.m_nGameId, entry.m_nType});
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
        // A Windows game may start only once Wine has prepared its prefix.
        LaunchGame(entry, nViewKind, [this, pThis = QPointer<CJovraDlg>(this), entry] {
            if (pThis)
                FinishRun(entry, true);
        });
        return;
    case EntryRunKind::ToolProgram:
        bMinimise = RunTool(entry);
        break;
    }
    FinishRun(entry, bMinimise);
}

void CJovraDlg::FinishRun(const CGameTool& entry, bool bMinimise) {
    if (bMinimise && ReadUserFlag(m_strAppDir, USERCFG_KEY_AUTOMIN, AUTOMIN_READ_SIZE))
        showMinimized();
    const CGameToolList* pOpenEntries =
        m_pNetView && m_pNetView->m_pOpenEntries ? m_pNetView->m_pOpenEntries.get() : nullptr;
    m_entries.AddRunEntryToMyList(entry, pOpenEntries);
}

// The checks run before the callback, and the popup is recorded only after the callback reports
// success, so a failed opening leaves the entry free to be tried again.
bool CJovraDlg::OpenEntryPopup(const CGameTool& entry) {
    const auto nEntryId = quint32(entry.m_nId);
    if (!m_popups.MayOpen(nEntryId))
        return false;
    if (!m_fnOpenWebPopup || !IsWebAddress(entry.m_strUrl))
        return false;
    const QString strCaption = PopupCaption(m_pCatalog->FindNetGame(entry.m_nGameId), entry);
    if (!m_fnOpenWebPopup(entry.m_nType, strCaption, entry.m_strUrl, nEntryId, this))
        return false;
    m_popups.Opened(nEntryId);
    return true;
}

void CJovraDlg::LaunchGame(const CGameTool& entry, int nViewKind,
                           const std::function<void()>& fnStarted) {
    QString strPath = m_entries.ProgramPath(entry);
    if (!strPath.isEmpty()) {
        // A program path set before counts as started, whether or not the program runs.
        StartEntryProgram(strPath, QString());
        fnStarted();
        return;
    }
    if (!AskProgramPathOf(nViewKind, entry))
        return;
    strPath = m_entries.ProgramPath(entry);
    if (strPath.isEmpty())
        return;
    StartEntryProgram(strPath, CANNOT_RUN_TEXT, [fnStarted](bool bStarted) {
        if (bStarted)
            fnStarted();
    });
}

// Starts an installed tool from its own folder, or hands one that is not installed to the download
// callback. True lets RunEntry minimise the window.
bool CJovraDlg::RunTool(const CGameTool& tool) {
    if (tool.m_bInstalled) {
        // The name comes from the server: nothing outside the tool's folder may start.
        const QString strProgram =
            ToolProgramPath(ToolFolderPath(m_strAppDir, tool.m_nId), tool.m_strExeName);
        if (strProgram.isEmpty())
            return false;
        StartEntryProgram(strProgram, QString());
        return true;
    }
    if (tool.m_strUrl.isEmpty() || !m_fnStartDownload)
        return false;
    m_fnStartDownload(this, tool);
    return true;
}

bool CJovraDlg::StartEntryProgram(const QString& strPath, const QString& strFailure,
                                  const std::function<void(bool)>& fnDone) {
    return LaunchProgram({m_strAppDir, m_settings.m_strWineProgram}, strPath, m_pPrompts, this,
                         strFailure, fnDone);
}

void CJovraDlg::OnToolInstalled(const CGameTool& tool) {
    m_entries.MarkInstalled(tool);
}

// nViewKind is the kind ConnectView captured, so the same id means a list removal in the My view
// and an uninstall in the other two. A game's entry also needs the id of the open game.
void CJovraDlg::DeleteEntry(int nViewKind, int nId) {
    switch (nViewKind) {
    case VIEW_MY_LIST:
        m_entries.RemoveFromMyList(nId);
        break;
    case VIEW_NET_GAMES:
        m_entries.UninstallGameEntry(m_pNetView->m_nOpenGameId, nId);
        break;
    case VIEW_TOOLS:
        m_entries.UninstallTool(nId);
        break;
    default:
        break;
    }
}

bool CJovraDlg::AskProgramPathOf(int nViewKind, const CGameTool& entry) {
    // Taken before the dialog: a synchronisation landing while it is open rebuilds the views.
    const int nOpenGameId = m_pNetView ? m_pNetView->m_nOpenGameId : 0;
    const QString strPath = AskProgramPath(this, m_pPrompts);
    if (strPath.isEmpty())
        return false;
    m_entries.SetProgramPath(entry, strPath);
    // The chosen program gives the game's entry its icon in the online view only.
    if (nViewKind == VIEW_NET_GAMES)
        m_entries.TakeGameIcon(nOpenGameId, entry.m_nId);
    return true;
}
