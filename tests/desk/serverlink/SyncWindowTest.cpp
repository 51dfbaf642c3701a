/*
 * Tests the busy splash on its own and then the main window's hold during synchronisation. The box
 * tests draw their own images and compare pixels of the grabbed window. The window tests run no
 * server link steps: they emit the link's signals by hand or send the desk message, process
 * events, and check the cursor, the controls and the splash. Events must be processed after each
 * request, because the splash is shown and removed through posted messages.
 */
#include "common/platform/DeskMessage.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/shell/CBusyBox.h"
#include "desk/shell/JovraDlg.h"
#include "desk/shell/MainControls.h"
#include "desk/skin/DeskMessages.h"
#include "desk/skin/PngButton.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/SettingsFixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Ten frames of solid colours side by side, and a dark background.
void WriteBusyImages(const QString& strAppDir) {
    QImage spinner(CBusyBox::FRAME_COUNT * CBusyBox::FRAME_SIZE, CBusyBox::FRAME_SIZE,
                   QImage::Format_RGB32);
    QPainter painter(&spinner);
    // The hue moves on by 36 degrees a frame, from 0 to 324, so the ten frames have different
    // colours and a wrong one is noticed.
    for (int i = 0; i < CBusyBox::FRAME_COUNT; ++i)
        painter.fillRect(i * CBusyBox::FRAME_SIZE, 0, CBusyBox::FRAME_SIZE, CBusyBox::FRAME_SIZE,
                         QColor::fromHsv(i * 36, 255, 200));
    painter.end();
    // ASSERT_TRUE can only be used in a function returning void, and a failure leaves this helper,
    // not the test that called it.
    ASSERT_TRUE(spinner.save(strAppDir + u"waiticon.jpg"_s, "JPG", 100));
    QImage background(230, 98, QImage::Format_RGB32);
    background.fill(QColor(8, 27, 43));
    ASSERT_TRUE(background.save(strAppDir + u"waitbg.jpg"_s, "JPG", 100));
}

// Both loops include the last row and column, as QRect's bottom and right lie inside the
// rectangle. The dark background has a grey value of about 22, far below 200, so light text is
// what gets counted.
int BrightPixels(const QImage& image, const QRect& rc) {
    int nCount = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            if (qGray(image.pixel(x, y)) > 200)
                ++nCount;
    return nCount;
}

class BusyBoxTest : public CSettingsFixture {};

TEST_F(BusyBoxTest, SpinsTenFramesBesideItsText) {
    WriteBusyImages(m_strAppDir);
    // Read back from the file because JPEG changes colours slightly; the box shows the stored
    // pixels, not the ones painted.
    const QImage spinner(m_strAppDir + u"waiticon.jpg"_s);
    CBusyBox box(m_strAppDir);
    box.ShowCentred();

    const QPoint ptCentre = CBusyBox::SPINNER_POS + QPoint(25, 25);
    QList<int> frames;
    // Runs one time more than there are frames, so the list also records the step from frame 9
    // back to 0.
    for (int i = 0; i <= CBusyBox::FRAME_COUNT; ++i) {
        frames << box.Frame();
        const QImage shot = box.grab().toImage();
        // Samples the middle of a frame 50 pixels wide, away from its neighbours' colours: frame 3
        // is read at x = 175.
        EXPECT_EQ(shot.pixel(ptCentre), spinner.pixel(box.Frame() * 50 + 25, 25)) << i;
        box.NextFrame();
    }
    EXPECT_EQ(frames, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_GT(BrightPixels(box.grab().toImage(), QRect(70, 36, 140, 34)), 10);
}

// No images are written here, so the size has to come from the box itself and not from the
// background picture.
TEST_F(BusyBoxTest, CentredWindowOfItsOwnEvenWithoutImages) {
    CBusyBox box(m_strAppDir);
    box.ShowCentred();
    EXPECT_TRUE(box.isWindow());
    EXPECT_EQ(box.parentWidget(), nullptr);
    EXPECT_EQ(box.size(), QSize(230, 98));
    EXPECT_EQ(box.geometry().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    // Without the images the text is still drawn.
    EXPECT_GT(BrightPixels(box.grab().toImage(), QRect(70, 36, 140, 34)), 10);
}

// The main window's side of synchronisation: the hold, the splash and their end.
class SyncWindowTest : public CSettingsFixture {
protected:
    // The images are written before the window is made, so they are there when a splash is first
    // needed.
    void SetUp() override {
        CSettingsFixture::SetUp();
        WriteBusyImages(m_strAppDir);
        CJovraDlgContext context;
        context.m_strAppDir = m_strAppDir;
        context.m_pPrompts = &m_prompts;
        context.m_fnTrayAvailable = [] { return false; };
        m_pDlg = std::make_unique<CJovraDlg>(context);
        m_pDlg->InitDialog();
        m_pDlg->show();
    }

    void Send(int nMessage) {
        SendDeskMessage(m_pDlg.get(), nMessage);
        // The splash follows a posted message.
        QCoreApplication::processEvents();
    }
    // Emits the signal the worker's run would cause, so the window's reaction can be tested
    // without a thread or a server.
    void RequestHold(bool bSplash) {
        emit m_pDlg->ServerLink().SyncHoldRequested(bSplash);
        QCoreApplication::processEvents();
    }
    void ReportSyncDone() {
        emit m_pDlg->ServerLink().SyncDone();
        QCoreApplication::processEvents();
    }

    // Checks both directions with one flag: while held the controls are off and the wait cursor is
    // on, and afterwards both are back.
    void ExpectHeld(bool bHeld) const {
        EXPECT_EQ(m_pDlg->IsBusyCursor(), bHeld);
        EXPECT_EQ(m_pDlg->cursor().shape(), bHeld ? Qt::WaitCursor : Qt::ArrowCursor);
        // The window itself stays enabled, so the wait cursor shows over it.
        EXPECT_TRUE(m_pDlg->isEnabled());
        EXPECT_EQ(m_pDlg->Button(IDC_CLOSE)->isEnabled(), !bHeld);
        EXPECT_EQ(m_pDlg->Button(IDC_TAB_TOOL)->isEnabled(), !bHeld);
        EXPECT_EQ(m_pDlg->m_pNetView->isEnabled(), !bHeld);
    }

    ScriptedUserPrompts m_prompts;
    std::unique_ptr<CJovraDlg> m_pDlg;
};

TEST_F(SyncWindowTest, HoldWithSplashEndsWithSyncDone) {
    RequestHold(true);
    ExpectHeld(true);
    // Kept to compare addresses later: the repeated requests must leave this very box in place and
    // not put a new one there.
    CBusyBox* pBox = m_pDlg->BusyBox();
    ASSERT_NE(pBox, nullptr);
    EXPECT_TRUE(pBox->isVisible());
    EXPECT_EQ(pBox->parentWidget(), nullptr);

    // A second request while a splash is shown keeps the one there.
    m_pDlg->m_bBusySplash = true;
    // Tries both ways to ask for a splash, the message here and the signal after it.
    Send(WM_DESK_BUSY);
    RequestHold(true);
    EXPECT_EQ(m_pDlg->BusyBox(), pBox);

    ReportSyncDone();
    ExpectHeld(false);
    EXPECT_FALSE(m_pDlg->m_bBusySplash);
    EXPECT_EQ(m_pDlg->BusyBox(), nullptr);
}

// The first request decides: the later one asks for a splash while the hold is already in force,
// and none appears.
TEST_F(SyncWindowTest, HoldWithoutSplashStaysWithout) {
    RequestHold(false);
    RequestHold(true);
    ExpectHeld(true);
    EXPECT_EQ(m_pDlg->BusyBox(), nullptr);
    ReportSyncDone();
    ExpectHeld(false);
}

TEST_F(SyncWindowTest, EndingTheWindowReleasesTheHold) {
    RequestHold(true);
    ASSERT_NE(m_pDlg->BusyBox(), nullptr);
    // No SyncDone is sent, so closing the window must itself lift the hold and remove the splash,
    // which has no parent that would take it along.
    m_pDlg->done(0);
    EXPECT_FALSE(m_pDlg->IsBusyCursor());
    EXPECT_TRUE(m_pDlg->Button(IDC_CLOSE)->isEnabled());
    EXPECT_EQ(m_pDlg->BusyBox(), nullptr);
}

} // namespace
