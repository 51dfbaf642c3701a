#pragma once

#include "common/platform/DeskMessage.h"
#include "desk/shell/DeskSettings.h"
#include "desk/shell/ServerLinkRunner.h"

#include <QBasicTimer>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QString>

#include <chrono>
#include <functional>

class PngButton;
class QLabel;
class QSystemTrayIcon;
class UserPrompts;

// What the main window is given from outside; tests give their own.
struct CJovraDlgContext {
    QString m_strAppDir; // the program directory, ending with "/"
    UserPrompts* m_pPrompts = nullptr;
    CDeskSettings m_settings;
    CServerLinkSteps m_serverLinkSteps;
    CServerLinkPauses m_serverLinkPauses;
    std::chrono::milliseconds m_retryReportInterval{20000};
    // Whether a tray is there to close into; empty asks the system.
    std::function<bool()> m_fnTrayAvailable;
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
    bool IsServerLinkRunning() const { return m_serverLink.IsRunning(); }
    bool ReportAcked() const { return m_serverLink.ReportAcked(); }

    PngButton* Button(int nId) const { return m_buttons.value(nId); }
    QLabel* CaptionLabel() const { return m_pCaption; }
    QSystemTrayIcon* TrayIcon() const { return m_pTrayIcon; }
    UserPrompts& Prompts() const { return *m_pPrompts; }
    const CDeskSettings& Settings() const { return m_settings; }

    // Whatever ends the window ends the modal run and removes the tray icon.
    void done(int nResult) override;

    const QString m_strAppDir;
    bool m_bBusySplash = false;

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void CreateControls();
    void LayoutControls();
    void BuildViews();
    void OnClose();
    void AddTrayIcon();
    void RemoveTrayIcon();

    UserPrompts* m_pPrompts;
    const CDeskSettings m_settings;
    const std::chrono::milliseconds m_retryReportInterval;
    const std::function<bool()> m_fnTrayAvailable;
    const QImage m_imgBackground;
    const QImage m_imgMarker;
    QHash<int, PngButton*> m_buttons;
    QLabel* m_pCaption = nullptr;
    QSystemTrayIcon* m_pTrayIcon = nullptr;
    bool m_bBusyCursor = false;
    bool m_bEnded = false;
    CServerLinkRunner m_serverLink;
    QBasicTimer m_timerRetryReport;
};

// The one main window, from the start of its views until it is destroyed.
extern CJovraDlg* g_pMainDlg;
