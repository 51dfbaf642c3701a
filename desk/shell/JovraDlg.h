#pragma once

#include "common/platform/DeskMessage.h"
#include "desk/catalog/EntryService.h"
#include "desk/serverlink/ReportThreads.h"
#include "desk/serverlink/ServerLinkRunner.h"
#include "desk/settings/DeskSettings.h"
#include "desk/shell/ControlsHold.h"
#include "desk/shell/Popups.h"
#include "desk/shell/TrayClicks.h"

#include <QBasicTimer>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CBusyBox;
class CCatalog;
class CShowBox;
class CJovraDlg;
class CShowView;
class PngButton;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class UserPrompts;
struct CGameTool;

// What the main window is given from outside; tests give their own.
struct CJovraDlgContext {
    QString m_strAppDir; // the program directory, ending with "/"
    UserPrompts* m_pPrompts = nullptr;
    CDeskSettings m_settings;
    // The catalog the window shows; empty: the window makes its own. The server-link steps that
    // change it get the same one.
    std::shared_ptr<CCatalog> m_pCatalog;
    CServerLinkSteps m_serverLinkSteps;
    CServerLinkPauses m_serverLinkPauses;
    std::chrono::milliseconds m_retryReportInterval{20000};
    // Whether a tray is there to close into; empty asks the system.
    std::function<bool()> m_fnTrayAvailable;
    // Runs the feedback dialog modally and returns the text to send; empty sends nothing.
    std::function<QString(QWidget* pOwner, UserPrompts& prompts)> m_fnAskFeedback;
    // The menu's "检查更新": a version check that also says when the client is current. Empty: the
    // command does nothing.
    std::function<void(CJovraDlg&)> m_fnManualVersionCheck;
    // Opens the small web popup (a tile's introduction page); empty: nothing opens.
    std::function<void(QWidget* pOwner, const QString& strCaption, const QString& strUrl)>
        m_fnShowWebPopup;
    // Opens the web popup of a catalog entry, 188 the small one, 190 the big one; false when it
    // did not open. The owner is told WM_DESK_POPUPCLOSED when its close button is used and
    // WM_DESK_POPUPGONE once it no longer exists. Empty: nothing opens.
    std::function<bool(int nType, const QString& strTitle, const QString& strUrl, quint32 nEntryId,
                       QObject* pOwner)>
        m_fnOpenWebPopup;
    // Creates and shows the download window of a tool that is not installed yet and starts its
    // download. Empty: nothing.
    std::function<void(QWidget* pOwner, const CGameTool& tool)> m_fnStartDownload;
    // A client just swapped in by the updater starts on trial: the updater waiting for it is left
    // running, and the shown window confirms the start.
    bool m_bClientOnTrial = false;
    // Whether an updater of the program directory ran when the program started, which the
    // window ends unless it waits for this client's trial. Unknown: the program's start looks, and
    // a window made without one looks itself.
    std::optional<bool> m_optUpdaterRunning;
};

// The main window. Its modal run is the program's life.
class CJovraDlg : public QDialog, public CDeskMessageReceiver {
    Q_OBJECT

public:
    explicit CJovraDlg(const CJovraDlgContext& context);
    ~CJovraDlg() override;

    // Dialog initialisation: skin and layout, the start-up settings steps, the views, the server
    // link and its retry timer.
    void InitDialog();
    // Shows the window and returns when it has ended. Other windows of the program stay usable.
    int DoModal();

    // Commands of buttons, keys and menus, by id.
    void OnCommand(int nId);
    qintptr OnDeskMessage(int nMessage, qintptr wParam, qintptr lParam) override;
    // A tick of the retry timer: a new run while the start-up report is unacknowledged.
    void OnRetryTimer();
    // A second start of the desktop: the window comes back in its normal state, in front.
    void BringToFront();

    void SetBusyCursor(bool bBusy);
    bool IsBusyCursor() const { return m_bBusyCursor; }
    CBusyBox* BusyBox() const { return m_pBusyBox.get(); }
    bool IsServerLinkRunning() const { return m_serverLink.IsRunning(); }
    CServerLinkTask& ServerLink() { return m_serverLink.Task(); }
    bool ReportAcked() const { return m_serverLink.ReportAcked(); }

    PngButton* Button(int nId) const { return m_buttons.value(nId); }
    QLabel* CaptionLabel() const { return m_pCaption; }
    QSystemTrayIcon* TrayIcon() const { return m_pTrayIcon; }
    // A control by its id: a button, the caption label or a tab view; none for other ids.
    QWidget* Control(int nId) const;
    const std::shared_ptr<CCatalog>& Catalog() const { return m_pCatalog; }
    // Reloads the catalogs and builds the three views anew on the tab "网络游戏".
    void ReloadCatalog();
    QMenu* TrayMenu() const { return m_pTrayMenu; }
    UserPrompts& Prompts() const { return *m_pPrompts; }
    const CDeskSettings& Settings() const { return m_settings; }
    // The one-shot report threads: tool-run and feedback reports.
    CReportThreads& ReportThreads() { return m_reportThreads; }
    const CPopupRegistry& Popups() const { return m_popups; }
    // A download window unpacked the tool; waited for before the tool starts.
    void OnToolInstalled(const CGameTool& tool);

    // Whatever ends the window ends the modal run and removes the tray icon.
    void done(int nResult) override;

    const QString m_strAppDir;
    bool m_bBusySplash = false;
    CShowView* m_pNetView = nullptr;
    CShowView* m_pMyView = nullptr;
    CShowView* m_pToolView = nullptr;

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void CreateControls();
    void LayoutControls();
    void BuildViews();
    void CreateViews();
    void DestroyViews();
    // Tabs, paging, manage / return and one-key delete; false for other commands.
    bool OnTabCommand(int nId);
    void SelectMyTab();
    void SelectNetTab();
    void SelectToolTab();
    void MarkTab(int nId);
    void OnManage();
    void OnShowPageButton(int nId);
    void OnTurnPage(int nCode);
    void OnDeleteAll();
    void OnGameOpened();
    void OnCaption(int nKind);
    // The view's requests reach this window's handlers, the entry service's changes the view.
    void ConnectView(CShowView* pView);
    CShowView* ActingView() const;
    void HighlightPage(const CShowView* pView);
    void SetCaption(const QString& strText);
    void RepaintCaption();
    void OnClose();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void OnFeedback(const CFeedbackSubject& subject);
    // Synchronisation's hold: controls disabled, wait cursor, the splash when asked for.
    void OnSyncHold(bool bSplash);
    void OnSyncDone();
    void ReleaseSyncHold();
    // WM_DESK_BUSY: the splash shown or removed as m_bBusySplash says.
    void OnBusy();
    void ToggleWindow();
    void OpenMainMenu();
    // Shows a window of its own, which the window manager does not tie to this one: minimising
    // this window leaves it where it is. It deletes itself when closed; what is still open when
    // this window goes is deleted with it.
    void ShowOwnWindow(QWidget* pWindow);
    // What the tiles ask for, with the kind of the view that holds them.
    void RunEntry(CGameTool entry, int nViewKind);
    // A run that started something: the window minimises when bMinimise and "automin" say so, and
    // the entry joins the My list.
    void FinishRun(const CGameTool& entry, bool bMinimise);
    void DeleteEntry(int nViewKind, int nId);
    // Asks for the program of the entry's game and stores it; false when none was chosen.
    bool AskProgramPathOf(int nViewKind, const CGameTool& entry);
    // Each returns whether something opened or started, which is when the window may minimise.
    bool OpenEntryPopup(const CGameTool& entry);
    bool RunTool(const CGameTool& tool);
    // fnStarted runs once the game started, also later when Wine first prepares its prefix; a
    // game that did not start ends the run there.
    void LaunchGame(const CGameTool& entry, int nViewKind, const std::function<void()>& fnStarted);
    // strFailure, when not empty, tells the user that the program could not start; fnDone hears
    // whether it started.
    bool StartEntryProgram(const QString& strPath, const QString& strFailure,
                           const std::function<void(bool)>& fnDone = {});

    UserPrompts* m_pPrompts;
    const CDeskSettings m_settings;
    const std::chrono::milliseconds m_retryReportInterval;
    const std::function<bool()> m_fnTrayAvailable;
    const std::function<QString(QWidget*, UserPrompts&)> m_fnAskFeedback;
    const std::function<void(CJovraDlg&)> m_fnManualVersionCheck;
    const std::function<void(QWidget*, const QString&, const QString&)> m_fnShowWebPopup;
    const std::function<bool(int, const QString&, const QString&, quint32, QObject*)>
        m_fnOpenWebPopup;
    const std::function<void(QWidget*, const CGameTool&)> m_fnStartDownload;
    const QImage m_imgBackground;
    const QImage m_imgMarker;
    QHash<int, PngButton*> m_buttons;
    QLabel* m_pCaption = nullptr;
    // Shared, so that a worker run holding it never outlives it.
    const std::shared_ptr<CCatalog> m_pCatalog;
    CEntryService m_entries;
    CPopupRegistry m_popups;
    QSystemTrayIcon* m_pTrayIcon = nullptr;
    QMenu* m_pTrayMenu = nullptr;
    CTrayClicks m_trayClicks;
    bool m_bBusyCursor = false;
    CControlsHold m_controlsHold;
    // A window of its own, not a child of this one.
    std::unique_ptr<CBusyBox> m_pBusyBox;
    // The settings and about dialogs this window opened; those still open go with it.
    QList<QPointer<QWidget>> m_ownWindows;
    bool m_bEnded = false;
    const bool m_bClientOnTrial;
    const std::optional<bool> m_optUpdaterRunning;
    CServerLinkRunner m_serverLink;
    CReportThreads m_reportThreads;
    QBasicTimer m_timerRetryReport;
};

// The one main window, from the start of its views until it is destroyed.
extern CJovraDlg* g_pMainDlg;
