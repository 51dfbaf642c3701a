#include "desk/shell/JovraDlg.h"

#include "common/platform/ShellOpen.h"
#include "desk/catalog/CCatalog.h"
#include "desk/serverlink/ReportSettings.h"
#include "desk/settings/ClientTrial.h"
#include "desk/settings/UserConfig.h"
#include "desk/shell/CBusyBox.h"
#include "desk/shell/DeskMenus.h"
#include "desk/shell/DialogAbout.h"
#include "desk/shell/DialogSet.h"
#include "desk/shell/MainControls.h"
#include "desk/shell/MainLayout.h"
#include "desk/shell/UpgradeReport.h"
#include "desk/shell/WebPages.h"
#include "desk/skin/DeskMessages.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFont.h"
#include "desk/skin/SkinFrame.h"

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTimerEvent>

CJovraDlg* g_pMainDlg = nullptr;

namespace {

const QString WINDOW_TEXT = QStringLiteral("Jovra游戏桌面");
const QColor CAPTION_BACKGROUND(8, 27, 43);
const QColor CAPTION_TEXT(255, 255, 255);
// The "exit" setting is read with room for this many characters, terminator included.
constexpr int EXIT_FLAG_READ_SIZE = 120;

bool IsEnterKey(const QEvent* pEvent) {
    if (pEvent->type() != QEvent::KeyPress)
        return false;
    const int nKey = static_cast<const QKeyEvent*>(pEvent)->key();
    return nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
}

} // namespace

// An empty tray callback is replaced by the system's own query and an empty catalog by a new one,
// so later code uses both unchecked. Members are initialised in the order the header declares
// them, not in the order of this list: m_pCatalog must stay declared above m_entries, which is
// built from it.
CJovraDlg::CJovraDlg(const CJovraDlgContext& context)
    : m_strAppDir(context.m_strAppDir), m_pPrompts(context.m_pPrompts),
      m_settings(context.m_settings), m_retryReportInterval(context.m_retryReportInterval),
      m_fnTrayAvailable(context.m_fnTrayAvailable
                            ? context.m_fnTrayAvailable
                            : std::function<bool()>(&QSystemTrayIcon::isSystemTrayAvailable)),
      m_fnAskFeedback(context.m_fnAskFeedback),
      m_fnManualVersionCheck(context.m_fnManualVersionCheck),
      m_fnShowWebPopup(context.m_fnShowWebPopup), m_fnOpenWebPopup(context.m_fnOpenWebPopup),
      m_fnStartDownload(context.m_fnStartDownload),
      m_imgBackground(LoadPngResource(MAIN_BACKGROUND_IMAGE)),
      m_imgMarker(LoadPngResource(MAIN_MARKER_IMAGE)),
      m_pCatalog(context.m_pCatalog ? context.m_pCatalog
                                    : std::make_shared<CCatalog>(context.m_strAppDir)),
      m_entries(m_pCatalog), m_trayClicks(std::chrono::milliseconds(
                                 QGuiApplication::styleHints()->mouseDoubleClickInterval())),
      m_bClientOnTrial(context.m_bClientOnTrial), m_optUpdaterRunning(context.m_optUpdaterRunning),
      m_serverLink(context.m_serverLinkSteps, context.m_serverLinkPauses),
      m_reportThreads(ReportServerSettingsOf(context.m_settings)) {
    CreateControls();
    // Connected here, before InitDialog starts the first run, so that no request of that run is
    // missed. The window is the receiver, so the handlers run in its thread.
    CServerLinkTask& serverLink = m_serverLink.Task();
    connect(&serverLink, &CServerLinkTask::SyncHoldRequested, this, &CJovraDlg::OnSyncHold);
    connect(&serverLink, &CServerLinkTask::SyncDone, this, &CJovraDlg::OnSyncDone);
    connect(&serverLink, &CServerLinkTask::QuitRequested, this,
            [this] { done(QDialog::Rejected); });
    connect(&m_trayClicks, &CTrayClicks::ToggleRequested, this, &CJovraDlg::ToggleWindow);
    // Enter never reaches a default button, whichever control has the focus.
    qApp->installEventFilter(this);
}

// These windows have no parent, so Qt would not delete them with this one. A window closed and
// deleted earlier has left a null QPointer, and deleting null does nothing.
CJovraDlg::~CJovraDlg() {
    for (const QPointer<QWidget>& pWindow : std::as_const(m_ownWindows))
        delete pWindow.data();
    if (g_pMainDlg == this)
        g_pMainDlg = nullptr;
}

void CJovraDlg::CreateControls() {
    for (const CMainButtonPlace& place : MainButtonPlaces()) {
        auto* pButton = new PngButton(this);
        const int nId = place.m_nId;
        connect(pButton, &PngButton::clicked, this, [this, nId] { OnCommand(nId); });
        m_buttons.insert(nId, pButton);
    }
    m_pCaption = new QLabel(QStringLiteral("我的Jovra"), this);
    // It shows game titles from the catalog.
    m_pCaption->setTextFormat(Qt::PlainText);
}

void CJovraDlg::InitDialog() {
    setWindowTitle(WINDOW_TEXT);
    // A window of its own with a taskbar button, which the window manager may minimise.
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint);
    // The background picture covers the whole window: nothing needs filling before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    new CSkinFrame(this);
    setWindowIcon(QIcon(QPixmap::fromImage(LoadPngResource(APP_ICON_IMAGE))));

    LayoutControls();
    ApplyAutostart(m_strAppDir);
    // An updater that waits for this start to confirm the new client ends by itself.
    if (!m_bClientOnTrial && m_optUpdaterRunning.value_or(true))
        StopRunningUpdater(m_strAppDir);
    m_bBusySplash = false;

    BuildViews();
    // Confirmed as soon as a window shows: the upgrade report's, which waits for the user, or
    // the main window's.
    if (m_bClientOnTrial)
        QTimer::singleShot(
            0, this, [this] { ConfirmClientTrial(m_strAppDir, IsUpdaterRunning(m_strAppDir)); });
    // Before the upgrade report, which waits for the user: the server link runs meanwhile.
    m_serverLink.Start();
    m_timerRetryReport.start(int(m_retryReportInterval.count()), this);
    ShowUpgradeReport(this, m_strAppDir);
    // Last, since the font waits for the font configuration, which is read meanwhile.
    m_pCaption->setFont(SkinFont());
}

void CJovraDlg::LayoutControls() {
    const QRect rcScreen = screen()->availableGeometry();
    setGeometry(QRect(QPoint(0, 0), MAIN_WINDOW_SIZE));
    move(rcScreen.center() - rect().center());

    // The page buttons share one strip: each picture is decoded once, and copies share its pixels.
    QHash<int, QImage> images;
    for (const CMainButtonPlace& place : MainButtonPlaces()) {
        PngButton* pButton = m_buttons.value(place.m_nId);
        auto itImage = images.find(place.m_nImage);
        if (itImage == images.end())
            itImage = images.insert(place.m_nImage, LoadPngResource(place.m_nImage));
        SetButtonImage(*itImage, *pButton);
        pButton->setGeometry(place.m_rcPlace);
        pButton->m_bToggle = place.m_bToggle;
        pButton->setVisible(!place.m_bHidden);
        if (place.m_pszToolTip)
            pButton->setToolTip(QString::fromUtf16(place.m_pszToolTip));
    }

    m_pCaption->setGeometry(MAIN_CAPTION_RECT);
    m_pCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = m_pCaption->palette();
    palette.setColor(QPalette::Window, CAPTION_BACKGROUND);
    palette.setColor(QPalette::WindowText, CAPTION_TEXT);
    m_pCaption->setPalette(palette);
    m_pCaption->setAutoFillBackground(true);
}

// The global pointer is set first, so whatever runs during the catalog load or the creation of the
// views can already reach the window. The start tab is the user's own list, or the net tab while
// that list is empty.
void CJovraDlg::BuildViews() {
    g_pMainDlg = this;
    m_pCatalog->ReloadCatalog();
    CreateViews();
    if (m_pCatalog->MyList().isEmpty())
        SelectNetTab();
    else
        SelectMyTab();
    SetBusyCursor(false);
}

// done() may already have been called during InitDialog. finished was then emitted with no loop to
// hear it, and a loop started now would miss it; instead the stored result is returned at once and
// the window is not shown.
int CJovraDlg::DoModal() {
    // A loop of our own rather than exec(): an application-modal main window would lock out the
    // program's other windows.
    if (!m_bEnded) {
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        show();
        loop.exec(QEventLoop::DialogExec);
    }
    return result();
}

// accept() and reject() lead here, and with them Escape and the window manager's close, so these
// end the program without going through OnClose. m_bEnded is set first and keeps BringToFront from
// showing the window again. The timer stops before the link, so no tick can start another run.
void CJovraDlg::done(int nResult) {
    m_bEnded = true;
    m_timerRetryReport.stop();
    m_serverLink.Stop();
    // The stopped run can no longer end its hold, and no message reaches the window any more.
    ReleaseSyncHold();
    // ReleaseSyncHold only posts the request to remove the splash, so the box is destroyed
    // directly.
    m_pBusyBox.reset();
    RemoveTrayIcon();
    QDialog::done(nResult);
}

void CJovraDlg::OnCommand(int nId) {
    if (OnTabCommand(nId))
        return;
    switch (nId) {
    case CMD_OK:
        accept();
        break;
    case CMD_CANCEL:
        reject();
        break;
    case IDC_MINIMIZE:
        showMinimized();
        break;
    case IDC_CLOSE:
        OnClose();
        break;
    case CMD_EXIT:
        done(QDialog::Rejected);
        break;
    case IDC_MAIN_MENU:
        OpenMainMenu();
        break;
    case CMD_SHOW_HIDE:
        ToggleWindow();
        break;
    case CMD_ABOUT:
    case CMD_ABOUT_JOVRA:
        ShowOwnWindow(new CDialogAbout(m_strAppDir, m_settings));
        break;
    case CMD_SETTINGS:
        ShowOwnWindow(new CDialogSet(m_strAppDir));
        break;
    case CMD_CHECK_UPDATE:
        if (m_fnManualVersionCheck)
            m_fnManualVersionCheck(*this);
        break;
    case CMD_PRODUCT_SITE:
        ShellOpen(ProductSitePage(m_settings));
        break;
    case IDC_TUTORIAL:
        ShellOpen(TutorialPage(m_settings));
        break;
    case IDC_FORUM:
        ShellOpen(ForumPage(m_settings));
        break;
    default:
        break;
    }
}

// Ends the program, minimises the window or hides it, depending on the stored flag and the tray.
// The flag is asked for at each close rather than kept in the window.
void CJovraDlg::OnClose() {
    if (!ReadUserFlag(m_strAppDir, USERCFG_KEY_EXIT, EXIT_FLAG_READ_SIZE)) {
        done(QDialog::Rejected);
        return;
    }
    // Without a tray the window could not be brought back, so it is only minimised.
    if (!m_fnTrayAvailable()) {
        showMinimized();
        return;
    }
    AddTrayIcon();
    hide();
}

// Does nothing while an icon exists: BringToFront leaves the icon in place, so the next close into
// the tray finds it there.
void CJovraDlg::AddTrayIcon() {
    if (m_pTrayIcon)
        return;
    m_pTrayMenu = new QMenu(this);
    FillTrayMenu(*m_pTrayMenu);
    // The tray shows the menu itself; its first item follows the window when it opens.
    connect(m_pTrayMenu, &QMenu::aboutToShow, this,
            [this] { SetTrayMenuWindowVisible(*m_pTrayMenu, isVisible()); });
    connect(m_pTrayMenu, &QMenu::triggered, this,
            [this](QAction* pAction) { OnCommand(pAction->data().toInt()); });

    m_pTrayIcon = new QSystemTrayIcon(windowIcon(), this);
    m_pTrayIcon->setToolTip(WINDOW_TEXT);
    m_pTrayIcon->setContextMenu(m_pTrayMenu);
    connect(m_pTrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason eReason) {
                // The activation takes the path of a desk message, with the icon's id as wParam
                // and the reason as lParam.
                OnDeskMessage(WM_DESK_TRAY, TRAY_ICON_ID, eReason);
            });
    m_pTrayIcon->show();
}

void CJovraDlg::RemoveTrayIcon() {
    delete m_pTrayIcon;
    m_pTrayIcon = nullptr;
    // The exit command may come from this menu while it is still delivering it.
    if (m_pTrayMenu)
        m_pTrayMenu->deleteLater();
    m_pTrayMenu = nullptr;
}

// Qt counts a minimised window as visible, so a toggle hides it and the next one brings it back in
// its normal state.
void CJovraDlg::ToggleWindow() {
    if (isVisible())
        hide();
    else
        BringToFront();
}

void CJovraDlg::ShowOwnWindow(QWidget* pWindow) {
    // Drops the windows that have closed and deleted themselves, so the list does not grow with
    // each dialog opened.
    m_ownWindows.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
    m_ownWindows.append(pWindow);
    pWindow->show();
}

void CJovraDlg::OpenMainMenu() {
    auto* pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("mainMenu"));
    FillMainMenu(*pMenu);
    connect(pMenu, &QMenu::triggered, this,
            [this](QAction* pAction) { OnCommand(pAction->data().toInt()); });
    // popup() returns at once, so the menu has to outlive this method. The menu hides before it
    // emits triggered; deleteLater keeps it alive until the chosen command has been delivered.
    connect(pMenu, &QMenu::aboutToHide, pMenu, &QObject::deleteLater);
    pMenu->popup(MainMenuPosition(*Button(IDC_MAIN_MENU)));
}

qintptr CJovraDlg::OnDeskMessage(int nMessage, qintptr wParam, qintptr lParam) {
    switch (nMessage) {
    case WM_DESK_QUIT:
        done(QDialog::Rejected);
        return 0;
    case WM_DESK_BUSY:
        OnBusy();
        return 0;
    case WM_DESK_POPUPGONE:
        m_popups.Closed(quint32(lParam));
        return 0;
    case WM_DESK_TRAY:
        if (wParam == TRAY_ICON_ID)
            m_trayClicks.OnActivated(QSystemTrayIcon::ActivationReason(lParam));
        return 1;
    default:
        return 0;
    }
}

void CJovraDlg::OnFeedback(const CFeedbackSubject& subject) {
    if (!m_fnAskFeedback)
        return;
    // Copied now: the subject may belong to a tile rebuilt while the dialog is open.
    const CFeedbackSubject copy = subject;
    m_reportThreads.StartFeedbackReport(copy, m_fnAskFeedback(this, *m_pPrompts));
}

// m_bBusyCursor doubles as the mark of a hold in force, so a second request is dropped, its
// bSplash included.
void CJovraDlg::OnSyncHold(bool bSplash) {
    if (m_bBusyCursor)
        return;
    SetBusyCursor(true);
    m_controlsHold.Hold(*this);
    if (bSplash) {
        m_bBusySplash = true;
        // The message carries no state; OnBusy reads m_bBusySplash on arrival. If the hold is
        // released before that, both posted messages find false and no splash appears.
        PostDeskMessage(this, WM_DESK_BUSY);
    }
}

// The hold is released last, so the user gets the controls back together with the rebuilt views.
void CJovraDlg::OnSyncDone() {
    ReloadCatalog();
    ReleaseSyncHold();
}

void CJovraDlg::ReleaseSyncHold() {
    m_controlsHold.Release();
    SetBusyCursor(false);
    m_bBusySplash = false;
    PostDeskMessage(this, WM_DESK_BUSY);
}

void CJovraDlg::OnBusy() {
    if (!m_bBusySplash) {
        m_pBusyBox.reset();
        return;
    }
    // A second request while a splash is shown keeps that one rather than leaving it behind.
    if (!m_pBusyBox) {
        m_pBusyBox = std::make_unique<CBusyBox>(m_strAppDir);
        m_pBusyBox->ShowCentred();
    }
}

// After the acknowledgement the timer keeps ticking, without effect, until done() stops it.
void CJovraDlg::OnRetryTimer() {
    if (!m_serverLink.ReportAcked())
        m_serverLink.Start();
}

void CJovraDlg::BringToFront() {
    if (m_bEnded)
        return;
    // A minimise that the window manager undid is still the first state the window asks for
    // (X11's WM_HINTS): shown again from hidden, it would come back minimised. Going through the
    // minimised state while hidden gives the restore below something to undo.
    if (!isVisible())
        setWindowState(windowState() | Qt::WindowMinimized);
    showNormal();
    raise();
    activateWindow();
}

void CJovraDlg::SetBusyCursor(bool bBusy) {
    m_bBusyCursor = bBusy;
    // Controls set no cursor of their own, so they all take the window's.
    if (bBusy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

bool CJovraDlg::event(QEvent* pEvent) {
    return DispatchDeskMessage(pEvent, this) || QDialog::event(pEvent);
}

// Installed on the application, the filter also sees events meant for other windows and for
// objects that are no widgets. isWidgetType() must come before the cast, and the window() test
// leaves Enter working in menus and other dialogs, which are windows of their own.
bool CJovraDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (IsEnterKey(pEvent) && pWatched->isWidgetType() &&
        static_cast<QWidget*>(pWatched)->window() == this)
        return true;
    return QDialog::eventFilter(pWatched, pEvent);
}

// Has to cover the whole window, since WA_OpaquePaintEvent keeps Qt from clearing it first.
void CJovraDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_imgBackground);
    painter.drawImage(MAIN_MARKER_POS, m_imgMarker);
}

void CJovraDlg::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() == m_timerRetryReport.timerId())
        OnRetryTimer();
    QDialog::timerEvent(pEvent);
}
