/*
 * Checks the main desk window: its look right after start-up, dragging, tooltips and cursor, the
 * ways to close it, and the retried start-up report. Most tests use Open, which initialises and
 * shows the window without a modal loop; tests about ending a run use RunModal, whose guard timer
 * turns a run that hangs into a failed check. One table of expected buttons serves the layout,
 * tooltip and cursor tests. CReportGate holds a report back until the test lets it go, so that a
 * run can be observed while it is in progress.
 */
#include "desk/shell/JovraDlg.h"

#include "desk/shell/MainControls.h"
#include "desk/skin/DeskMessages.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "tests/support/QuietDeskContext.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/SettingsFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// An upper limit only: the waits return as soon as their condition holds, so a generous value
// costs time just when something fails.
constexpr int kWaitMs = 10000;

// One button's expected state. The rectangle is the button's geometry, the image is the strip its
// frames come from, and a null tooltip means that no tip may appear.
struct CExpectedButton {
    int nId;
    int nImage;
    QRect rc;
    bool bToggle;
    bool bShown;
    const char16_t* pszToolTip;
};

// The main window's buttons as they must stand after start-up.
const CExpectedButton EXPECTED_BUTTONS[] = {
    {1053, 178, QRect(210, 9, 20, 20), false, true, u"使用教程"},
    {1019, 154, QRect(237, 9, 20, 20), false, true, u"主菜单"},
    {1000, 130, QRect(265, 9, 20, 20), false, true, u"最小化"},
    {1001, 131, QRect(285, 9, 20, 20), false, true, u"关闭"},
    {1002, 134, QRect(2, 32, 110, 41), true, true, nullptr},
    {1003, 133, QRect(104, 32, 110, 41), true, true, nullptr},
    {1004, 132, QRect(206, 32, 110, 41), true, true, nullptr},
    {1047, 175, QRect(172, 76, 70, 20), false, false, nullptr},
    {1007, 138, QRect(250, 76, 50, 20), false, false, nullptr},
    {1043, 169, QRect(22, 471, 24, 24), false, true, nullptr},
    {1044, 170, QRect(44, 471, 24, 24), false, true, nullptr},
    {1036, 168, QRect(71, 471, 24, 24), true, true, nullptr},
    {1037, 168, QRect(95, 471, 24, 24), true, true, nullptr},
    {1038, 168, QRect(119, 471, 24, 24), true, true, nullptr},
    {1039, 168, QRect(143, 471, 24, 24), true, true, nullptr},
    {1040, 168, QRect(167, 471, 24, 24), true, true, nullptr},
    {1041, 168, QRect(191, 471, 24, 24), true, true, nullptr},
    {1042, 168, QRect(215, 471, 24, 24), true, true, nullptr},
    {1045, 171, QRect(243, 471, 24, 24), false, true, nullptr},
    {1046, 172, QRect(263, 471, 24, 24), false, true, nullptr},
    {1029, 158, QRect(230, 504, 72, 20), false, true, nullptr},
};

// Where the first frame of a button's strip is drawn.
QRect FrameRect(const CExpectedButton& button) {
    // A strip holds four frames side by side, hence a quarter of its width. Only the position
    // comes from the table; the frame's size follows the picture and need not equal the button's
    // rectangle.
    const QImage strip = LoadPngResource(button.nImage);
    return QRect(button.rc.topLeft(), QSize(strip.width() / 4, strip.height()));
}

// Opaque pixels of the picture's part rcSource that differ from the shot at ptAt, not counting
// points inside rcsSkip.
int DifferingPixels(const QImage& shot, const QPoint& ptAt, const QImage& picture,
                    const QRect& rcSource, const QList<QRect>& rcsSkip = {}) {
    int nDiffering = 0;
    for (int y = 0; y < rcSource.height(); ++y) {
        for (int x = 0; x < rcSource.width(); ++x) {
            // Two coordinate systems run side by side: pt is a point of the shot, as are the
            // rectangles to skip, while the picture is read from rcSource's corner. For the third
            // frame of a strip the source starts two frame widths in, but ptAt stays at the
            // button.
            const QPoint pt = ptAt + QPoint(x, y);
            const QRgb rgbPicture = picture.pixel(rcSource.topLeft() + QPoint(x, y));
            const bool bSkipped = std::any_of(rcsSkip.begin(), rcsSkip.end(),
                                              [&](const QRect& rc) { return rc.contains(pt); });
            // Only fully opaque pixels can be compared, since others mix with what lies beneath.
            // The mask leaves the alpha byte out of the comparison.
            if (qAlpha(rgbPicture) == 255 && !bSkipped &&
                (shot.pixel(pt) & RGB_MASK) != (rgbPicture & RGB_MASK))
                ++nDiffering;
        }
    }
    return nDiffering;
}

// A start-up report that waits until the test releases it, acknowledged or not.
class CReportGate {
public:
    ServerLinkStep Step(const std::shared_ptr<CReportGate>& pSelf) {
        // The step holds its own shared pointer, so the gate lives as long as any copy of the
        // step, even after the test has dropped its pointer. pSelf has to point to this same gate,
        // as the report goes through it.
        return [pSelf](CServerLinkRun& run) { pSelf->Report(run); };
    }

    // Counts runs that have begun, including one still waiting at the gate.
    int Runs() {
        std::lock_guard lock(m_mutex);
        return m_nRuns;
    }

    void Release(bool bAcknowledge) {
        std::lock_guard lock(m_mutex);
        m_bAcknowledge = bAcknowledge;
        // Releases are counted, not flagged, so one given before its run begins is not lost. The
        // acknowledgement is a single value, and the latest release decides it.
        ++m_nReleased;
        m_cv.notify_all();
    }

private:
    void Report(CServerLinkRun& run) {
        // Registered before the wait so that a stop can end it, and before the lock is taken
        // because the callback locks the same mutex. On leaving, the lock is given up first and
        // the hook goes after it.
        CServerLinkRun::CStopHook hook(run, [this] {
            m_bStopped = true;
            // Taking the mutex between setting the flag and notifying closes a gap: otherwise the
            // notice could fall after the waiter has checked the flag but before it sleeps, and be
            // lost.
            std::lock_guard lock(m_mutex);
            m_cv.notify_all();
        });
        std::unique_lock lock(m_mutex);
        // Each run waits for its own release: run 1 passes once m_nReleased is 1, while run 2
        // stays blocked until it is 2.
        const int nRun = ++m_nRuns;
        m_cv.wait(lock, [&] { return m_nReleased >= nRun || m_bStopped; });
        // A run that was stopped and not released ends without an acknowledgement.
        if (m_nReleased >= nRun && m_bAcknowledge)
            run.SetReportAcked();
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nRuns = 0;
    int m_nReleased = 0;
    bool m_bAcknowledge = false;
    // Atomic because the stop callback sets it before it takes the mutex.
    std::atomic<bool> m_bStopped{false};
};

class JovraDlgTest : public CSettingsFixture {
protected:
    CJovraDlgContext Context(bool bTrayAvailable = false) {
        CJovraDlgContext context = QuietDeskContext(m_strAppDir, m_prompts);
        // Replaces the real tray check, so the outcome does not depend on the desktop the tests
        // run on. By default there is no tray.
        context.m_fnTrayAvailable = [bTrayAvailable] { return bTrayAvailable; };
        return context;
    }

    // Initialised and shown, as the modal run shows it.
    static std::unique_ptr<CJovraDlg> Open(const CJovraDlgContext& context) {
        auto pDlg = std::make_unique<CJovraDlg>(context);
        pDlg->InitDialog();
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    // Runs the window modally with fnAct called once the run has begun. False when the run did
    // not end by itself.
    static bool RunModal(CJovraDlg& dlg, const std::function<void()>& fnAct) {
        bool bForced = false;
        // The zero timer needs a running event loop, so fnAct is not called here but once the
        // modal run handles events.
        QTimer::singleShot(0, &dlg, fnAct);
        QTimer guard;
        guard.setSingleShot(true);
        // Ends a run that fnAct failed to end, so that the test reports false instead of hanging.
        // The guard is a local and cannot fire after the return, which keeps the captured
        // reference valid.
        QObject::connect(&guard, &QTimer::timeout, &dlg, [&] {
            bForced = true;
            dlg.done(QDialog::Rejected);
        });
        guard.start(kWaitMs);
        dlg.DoModal();
        return !bForced;
    }

    static QList<QSystemTrayIcon*> TrayIcons(const CJovraDlg& dlg) {
        // Searching the window's children, not asking for its one icon, also finds a second icon
        // left by mistake.
        return dlg.findChildren<QSystemTrayIcon*>();
    }

    ScriptedUserPrompts m_prompts;
};

TEST_F(JovraDlgTest, WindowIsCentredFramelessAndNamed) {
    auto pDlg = Open(Context());
    EXPECT_EQ(pDlg->size(), QSize(310, 528));
    const QPoint ptOffset =
        pDlg->geometry().center() - pDlg->screen()->availableGeometry().center();
    // Centres of rectangles are rounded to whole pixels, so an offset of one pixel on each axis is
    // accepted.
    EXPECT_LE(ptOffset.manhattanLength(), 2);
    EXPECT_TRUE(pDlg->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(pDlg->windowTitle(), u"Jovra游戏桌面");
    EXPECT_FALSE(pDlg->windowIcon().isNull());
    EXPECT_EQ(g_pMainDlg, pDlg.get());
    EXPECT_FALSE(pDlg->IsBusyCursor());
    // The global pointer must be cleared along with the window, or later users would reach a
    // destroyed object.
    pDlg.reset();
    EXPECT_EQ(g_pMainDlg, nullptr);
}

TEST_F(JovraDlgTest, EveryControlStandsAtItsRectangleAndDrawsItsPicture) {
    auto pDlg = Open(Context());
    const QImage shot = pDlg->grab().toImage();
    // Hidden buttons draw nothing and so cover nothing; their frames stay out of the list.
    QList<QRect> rcsFrames;
    for (const CExpectedButton& button : EXPECTED_BUTTONS)
        if (button.bShown)
            rcsFrames.append(FrameRect(button));

    for (const CExpectedButton& button : EXPECTED_BUTTONS) {
        SCOPED_TRACE(button.nId);
        PngButton* pButton = pDlg->Button(button.nId);
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(pButton->geometry(), button.rc);
        EXPECT_EQ(pButton->m_bToggle, button.bToggle);
        EXPECT_EQ(pButton->isVisible(), button.bShown);
        if (!button.bShown)
            continue;
        // Overlapping neighbours cover part of a frame.
        QList<QRect> rcsOthers = rcsFrames;
        // A button must not be skipped by its own frame, or nothing would be compared. The overlap
        // is real: the rectangle of 1002 reaches x 111 while that of 1003 begins at 104.
        rcsOthers.removeOne(FrameRect(button));
        const QRect rcFrame = FrameRect(button);
        // The selected tab draws its third frame.
        const int nFrame = pButton->m_bSelected ? 2 : 0;
        EXPECT_EQ(DifferingPixels(shot, rcFrame.topLeft(), LoadPngResource(button.nImage),
                                  QRect(QPoint(nFrame * rcFrame.width(), 0), rcFrame.size()),
                                  rcsOthers),
                  0);
    }

    // Background where no control stands, and the marker left of the caption.
    EXPECT_EQ(DifferingPixels(shot, QPoint(2, 102), LoadPngResource(129), QRect(2, 102, 307, 368)),
              0);
    const QImage marker = LoadPngResource(174);
    EXPECT_EQ(DifferingPixels(shot, QPoint(12, 78), marker, marker.rect()), 0);

    QLabel* pCaption = pDlg->CaptionLabel();
    EXPECT_EQ(pCaption->geometry(), QRect(30, 78, 120, 16));
    // An empty My list opens the online games.
    EXPECT_TRUE(pDlg->Button(1003)->m_bSelected);
    EXPECT_EQ(pCaption->text(), u"网络游戏");
    // The point lies near the bottom right corner of the caption, which ends at x 149 and y 93,
    // and shows its plain background beyond the text.
    EXPECT_EQ(shot.pixelColor(148, 92), QColor(8, 27, 43));
    // One pure white pixel in the left 60 columns is enough; the exact shape of the letters
    // depends on the font.
    bool bWhiteText = false;
    for (int x = 30; x < 90; ++x)
        for (int y = 78; y < 94; ++y)
            bWhiteText = bWhiteText || shot.pixelColor(x, y) == QColor(255, 255, 255);
    EXPECT_TRUE(bWhiteText);
}

TEST_F(JovraDlgTest, OutlineCutsTheCornersBottomLeftOnePixelNarrower) {
    auto pDlg = Open(Context());
    const QRegion mask = pDlg->mask();
    struct Point {
        int x, y;
        bool bInside;
    };
    // Neighbouring points pin down the edge. In the top row x 306 is inside and 307 outside, in
    // the bottom row 305 is inside and 306 outside, so of 310 columns the top right corner loses
    // three and the bottom right one four.
    const Point points[] = {
        {0, 0, false},     {2, 0, false},    {3, 0, true},     {0, 3, true},      {307, 0, false},
        {306, 0, true},    {309, 2, false},  {309, 3, true},   {2, 527, false},   {3, 527, true},
        {0, 524, true},    {0, 525, false},  {305, 527, true}, {306, 527, false}, {305, 526, true},
        {309, 524, false}, {309, 523, true}, {155, 264, true}, {155, 527, true},  {309, 264, true},
    };
    for (const Point& point : points)
        EXPECT_EQ(mask.contains(QPoint(point.x, point.y)), point.bInside)
            << point.x << "," << point.y;
}

// The rows from 0 to 29 drag: a press at y 30 must leave the window in place, one at y 29 moves it
// by the mouse's way of 40 and 30.
TEST_F(JovraDlgTest, PressInTheTopThirtyPixelsDragsTheWindow) {
    auto pDlg = Open(Context());
    const QPoint ptStart = pDlg->pos();
    QTest::mousePress(pDlg.get(), Qt::LeftButton, {}, QPoint(100, 30));
    QTest::mouseMove(pDlg.get(), QPoint(140, 60));
    QTest::mouseRelease(pDlg.get(), Qt::LeftButton, {}, QPoint(140, 60));
    EXPECT_EQ(pDlg->pos(), ptStart);

    QTest::mousePress(pDlg.get(), Qt::LeftButton, {}, QPoint(100, 29));
    QTest::mouseMove(pDlg.get(), QPoint(140, 59));
    QTest::mouseRelease(pDlg.get(), Qt::LeftButton, {}, QPoint(140, 59));
    EXPECT_EQ(pDlg->pos(), ptStart + QPoint(40, 30));
}

TEST_F(JovraDlgTest, OnlyTheFourSmallButtonsShowTooltips) {
    auto pDlg = Open(Context());
    for (const CExpectedButton& button : EXPECTED_BUTTONS) {
        SCOPED_TRACE(button.nId);
        PngButton* pButton = pDlg->Button(button.nId);
        const QPoint ptInside(3, 3);
        // Sending the event directly avoids waiting for the hover delay and also reaches the
        // hidden buttons.
        QHelpEvent event(QEvent::ToolTip, ptInside, pButton->mapToGlobal(ptInside));
        QApplication::sendEvent(pButton, &event);
        // Accepted only by a widget that showed a tip.
        const bool bShown = event.isAccepted();
        const QString strExpected =
            button.pszToolTip ? QString::fromUtf16(button.pszToolTip) : QString();
        // The global tip text may still be that of an earlier button, so it is read only when this
        // button accepted the event.
        EXPECT_EQ(bShown ? QToolTip::text() : QString(), strExpected);
    }
}

TEST_F(JovraDlgTest, BusyCursorCoversTheWholeWindow) {
    auto pDlg = Open(Context());
    pDlg->SetBusyCursor(true);
    EXPECT_EQ(pDlg->cursor().shape(), Qt::WaitCursor);
    // Each child is asked separately, since a child with a cursor of its own does not take over
    // its parent's.
    for (const CExpectedButton& button : EXPECTED_BUTTONS)
        EXPECT_EQ(pDlg->Button(button.nId)->cursor().shape(), Qt::WaitCursor) << button.nId;
    EXPECT_EQ(pDlg->CaptionLabel()->cursor().shape(), Qt::WaitCursor);
    pDlg->SetBusyCursor(false);
    EXPECT_EQ(pDlg->Button(IDC_CLOSE)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(JovraDlgTest, EnterIsSwallowedAndEscapeEndsTheRunEvenWhenClosingGoesToTheTray) {
    WriteSystemSection("exit=1\n");
    CJovraDlg dlg(Context(true));
    dlg.InitDialog();
    // A default button, as a later control of the window could bring one.
    auto* pDefault = new QPushButton(&dlg);
    // A dialog normally clicks its default button on Enter, so the count of zero below shows that
    // the key was swallowed before it got that far.
    pDefault->setDefault(true);
    QSignalSpy defaultClicks(pDefault, &QPushButton::clicked);
    bool bRunningAfterEnter = false;

    const bool bEnded = RunModal(dlg, [&] {
        // No widget may have the focus, for instance when the window is not active; the keys then
        // go to the window itself.
        QWidget* pFocus = QApplication::focusWidget() ? QApplication::focusWidget() : &dlg;
        QTest::keyClick(pFocus, Qt::Key_Return);
        QTest::keyClick(&dlg, Qt::Key_Enter, Qt::KeypadModifier);
        // Has to be noted inside the run, because Escape ends it right after.
        bRunningAfterEnter = dlg.isVisible();
        QTest::keyClick(pFocus, Qt::Key_Escape);
    });
    EXPECT_TRUE(bRunningAfterEnter);
    EXPECT_EQ(defaultClicks.count(), 0);
    EXPECT_TRUE(bEnded);
    EXPECT_TRUE(TrayIcons(dlg).isEmpty());
}

TEST_F(JovraDlgTest, EveryWayOfEndingEndsTheRun) {
    struct Case {
        const char* pszName;
        QByteArray baSettings;
        std::function<void(CJovraDlg&)> fnEnd;
    };
    // With exit=1 and a tray the close button would only hide the window, so the first five rows
    // show endings that ignore the setting. The last two use the close button itself, with the
    // setting missing or 0.
    const Case cases[] = {
        {"command 1", "exit=1\n", [](CJovraDlg& dlg) { dlg.OnCommand(CMD_OK); }},
        {"exit command", "exit=1\n", [](CJovraDlg& dlg) { dlg.OnCommand(CMD_EXIT); }},
        {"system close", "exit=1\n", [](CJovraDlg& dlg) { dlg.close(); }},
        {"quit message", "exit=1\n", [](CJovraDlg& dlg) { PostDeskMessage(&dlg, WM_DESK_QUIT); }},
        {"server link's hand-over", "exit=1\n",
         [](CJovraDlg& dlg) { emit dlg.ServerLink().QuitRequested(); }},
        {"close button, exit missing", "",
         [](CJovraDlg& dlg) { QTest::mouseClick(dlg.Button(IDC_CLOSE), Qt::LeftButton); }},
        {"close button, exit 0", "exit=0\n",
         [](CJovraDlg& dlg) { QTest::mouseClick(dlg.Button(IDC_CLOSE), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Rewritten before the window is built, and the file is replaced as a whole, so no setting
        // of the previous row remains.
        WriteSystemSection(c.baSettings);
        CJovraDlg dlg(Context(true));
        dlg.InitDialog();
        EXPECT_TRUE(RunModal(dlg, [&] { c.fnEnd(dlg); }));
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(JovraDlgTest, ClosingToTheTrayTwiceAddsOneIconWhichGoesWithTheWindow) {
    WriteSystemSection("exit=1\n");
    auto pDlg = Open(Context(true));
    // Tells hiding from ending: the signal must stay silent through both closings and come once
    // with the exit command.
    QSignalSpy finished(pDlg.get(), &QDialog::finished);

    QTest::mouseClick(pDlg->Button(IDC_CLOSE), Qt::LeftButton);
    EXPECT_FALSE(pDlg->isVisible());
    ASSERT_EQ(TrayIcons(*pDlg).size(), 1);
    EXPECT_TRUE(pDlg->TrayIcon()->isVisible());
    EXPECT_EQ(pDlg->TrayIcon()->toolTip(), u"Jovra游戏桌面");

    pDlg->BringToFront();
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(TrayIcons(*pDlg).size(), 1) << "showing the window keeps the icon";
    QTest::mouseClick(pDlg->Button(IDC_CLOSE), Qt::LeftButton);
    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_EQ(TrayIcons(*pDlg).size(), 1);
    EXPECT_EQ(finished.count(), 0);

    pDlg->OnCommand(CMD_EXIT);
    EXPECT_EQ(finished.count(), 1);
    // The icon has to go when the run ends, although the window object still exists here.
    EXPECT_TRUE(TrayIcons(*pDlg).isEmpty());
}

TEST_F(JovraDlgTest, WithoutATrayClosingMinimisesAndASecondStartRestores) {
    WriteSystemSection("exit=1\n");
    auto pDlg = Open(Context(false));
    QSignalSpy finished(pDlg.get(), &QDialog::finished);

    QTest::mouseClick(pDlg->Button(IDC_CLOSE), Qt::LeftButton);
    // The setting that hides the window to a tray must not hide it without one, as no icon would
    // be there to bring it back.
    EXPECT_TRUE(pDlg->isMinimized());
    EXPECT_TRUE(TrayIcons(*pDlg).isEmpty());
    EXPECT_EQ(finished.count(), 0);

    pDlg->BringToFront();
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_FALSE(pDlg->isMinimized());

    QTest::mouseClick(pDlg->Button(IDC_MINIMIZE), Qt::LeftButton);
    EXPECT_TRUE(pDlg->isMinimized());
}

TEST_F(JovraDlgTest, RetryTimerStartsARunUntilTheReportIsAcknowledged) {
    auto pGate = std::make_shared<CReportGate>();
    CJovraDlgContext context = Context();
    // The first run comes with opening the window; later ones are started by calling the timer's
    // handler directly, so the test decides when a tick falls.
    context.m_serverLinkSteps.m_fnSendStartupReport = pGate->Step(pGate);
    auto pDlg = Open(context);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pGate->Runs() == 1; }, kWaitMs));

    // A tick while the first run is in progress starts none: with one, the runner would still be
    // busy after the first run is released.
    pDlg->OnRetryTimer();
    pGate->Release(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pDlg->IsServerLinkRunning(); }, kWaitMs));
    EXPECT_EQ(pGate->Runs(), 1);

    // The first run ended without an acknowledgement, so this tick has to start the second.
    pDlg->OnRetryTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pGate->Runs() == 2; }, kWaitMs));
    pGate->Release(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pDlg->IsServerLinkRunning(); }, kWaitMs));
    EXPECT_TRUE(pDlg->ReportAcked());

    // Once acknowledged, a tick starts nothing: the runner stays idle and the count remains 2.
    pDlg->OnRetryTimer();
    EXPECT_FALSE(pDlg->IsServerLinkRunning());
    EXPECT_EQ(pGate->Runs(), 2);
}

TEST_F(JovraDlgTest, RetryTimerTicksOnItsOwn) {
    // Shared with the step, so the counter outlives the test's own pointer if a run is still using
    // it.
    auto pRuns = std::make_shared<std::atomic<int>>(0);
    CJovraDlgContext context = Context();
    context.m_retryReportInterval = 10ms;
    context.m_serverLinkSteps.m_fnSendStartupReport = [pRuns](CServerLinkRun&) { ++*pRuns; };
    auto pDlg = Open(context);
    // The report is never acknowledged here, so ticks keep starting runs. Three runs need more
    // than the one at start-up and a single tick, which shows that the timer repeats.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pRuns->load() >= 3; }, kWaitMs));
}

TEST_F(JovraDlgTest, StartUpAppliesTheAutostartSetting) {
    // Must exist before the window opens. With no settings written, start-up is expected to store
    // 0 and to remove the entry.
    WriteStaleEntry();
    auto pDlg = Open(Context());
    EXPECT_EQ(SystemValue(USERCFG_KEY_AUTOSTART), u"0");
    EXPECT_FALSE(HasAutostartEntry());
}

} // namespace
