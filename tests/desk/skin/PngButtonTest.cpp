#include "desk/skin/PngButton.h"
#include "desk/resources/StartPixels.h"
#include "desk/skin/PngResource.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

constexpr int kFrameWidth = 10;
constexpr int kFrameHeight = 8;
const QPoint kButtonPos(20, 30);
const QColor kBackground(10, 20, 30);
const QColor kFrames[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                           QColor(255, 255, 0)};
const QColor kTail(255, 255, 255);

// Four solid frames of kFrameWidth; columns past them, if any, are kTail.
QImage MakeStrip(int nWidth) {
    QImage img(nWidth, kFrameHeight, QImage::Format_ARGB32);
    img.fill(kTail);
    QPainter painter(&img);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * kFrameWidth, 0, kFrameWidth, kFrameHeight, kFrames[i]);
    return img;
}

// The one colour filling the rectangle, or an invalid colour when it holds several.
QColor UniformColour(const QImage& img, const QRect& rc) {
    const QColor colour = img.pixelColor(rc.topLeft());
    for (int x = rc.left(); x <= rc.right(); ++x)
        for (int y = rc.top(); y <= rc.bottom(); ++y)
            if (img.pixelColor(x, y) != colour)
                return QColor();
    return colour;
}

bool ContainsColour(const QImage& img, const QColor& colour) {
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y) == colour)
                return true;
    return false;
}

// A real top-level window with a solid background and one button on it. Pixels are read from
// what the window shows, so a state change that forgets to repaint stays visible.
class PngButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.setAutoFillBackground(true);
        QPalette palette = m_host.palette();
        palette.setColor(QPalette::Window, kBackground);
        m_host.setPalette(palette);
        m_host.resize(160, 100);
        m_pButton = new PngButton(&m_host);
        m_pButton->move(kButtonPos);
        SetButtonImage(MakeStrip(4 * kFrameWidth), *m_pButton);
        m_host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
        // A pointer left where an earlier window had it would never move onto this button.
        PointerTo(OffButton());
    }

    QImage Shown() {
        QCoreApplication::processEvents();
        return m_host.screen()->grabWindow(m_host.winId()).toImage();
    }

    QColor FrameShown() {
        return UniformColour(Shown(), QRect(kButtonPos, QSize(kFrameWidth, kFrameHeight)));
    }

    bool WaitForFrame(int nFrame) {
        return QTest::qWaitFor([&] { return FrameShown() == kFrames[nFrame]; });
    }

    void MarkSelected(bool bToggle, bool bSelected) {
        m_pButton->m_bToggle = bToggle;
        m_pButton->m_bSelected = bSelected;
        m_pButton->update();
    }

    // Pointer events through the window, as the platform delivers them.
    void PointerTo(const QPoint& ptHost) { QTest::mouseMove(m_host.windowHandle(), ptHost); }
    QPoint OnButton() const { return kButtonPos + QPoint(3, 3); }
    QPoint OffButton() const { return QPoint(2, 2); }

    QWidget m_host;
    PngButton* m_pButton = nullptr;
};

TEST_F(PngButtonTest, DrawsFrameForOwnerMarks) {
    struct Case {
        const char* pszName;
        int nStripWidth;
        bool bToggle, bSelected;
        int nFrame;
    };
    const Case cases[] = {
        {"normal", 40, false, false, 0},
        {"toggle selected", 40, true, true, 2},
        {"toggle unselected", 40, true, false, 0},
        {"selected without toggle", 40, false, true, 0},
        {"width not a multiple of four, normal", 43, false, false, 0},
        {"width not a multiple of four, selected", 43, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetButtonImage(MakeStrip(c.nStripWidth), *m_pButton);
        MarkSelected(c.bToggle, c.bSelected);
        EXPECT_EQ(m_pButton->geometry(), QRect(kButtonPos, QSize(kFrameWidth, kFrameHeight)));
        EXPECT_TRUE(WaitForFrame(c.nFrame));
        EXPECT_FALSE(ContainsColour(Shown(), kTail));
    }
}

TEST_F(PngButtonTest, HoverShowsFrameOneUnlessSelected) {
    PointerTo(OnButton());
    EXPECT_TRUE(WaitForFrame(1));

    MarkSelected(true, true);
    EXPECT_TRUE(WaitForFrame(2));
    MarkSelected(true, false);
    EXPECT_TRUE(WaitForFrame(1));

    PointerTo(OffButton());
    EXPECT_TRUE(WaitForFrame(0));

    // Every stay on the button starts hovering again.
    PointerTo(OnButton());
    EXPECT_TRUE(WaitForFrame(1));
}

TEST_F(PngButtonTest, PressShowsFrameTwoAndClicksOnRelease) {
    struct Case {
        const char* pszName;
        bool bToggle, bSelected;
        int nFrameAfter;
    };
    const Case cases[] = {
        {"plain button", false, false, 0},
        {"selected tab", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        MarkSelected(c.bToggle, c.bSelected);
        QSignalSpy clicks(m_pButton, &QAbstractButton::clicked);
        QTest::mousePress(m_pButton, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(FrameShown(), kFrames[2]);
        QTest::mouseRelease(m_pButton, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(FrameShown(), kFrames[c.nFrameAfter]);
        EXPECT_EQ(clicks.count(), 1);
    }
}

// Keyboard focus shows over the frame once the keyboard moved it, and not once the mouse did.
TEST_F(PngButtonTest, ShowsTheFocusCueOnceTheKeyboardMovedTheFocus) {
    auto* pOther = new PngButton(&m_host);
    pOther->move(kButtonPos + QPoint(2 * kFrameWidth, 0));
    SetButtonImage(MakeStrip(4 * kFrameWidth), *pOther);
    pOther->show();
    m_host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    pOther->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(FrameShown(), kFrames[0]);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(m_pButton->hasFocus());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !FrameShown().isValid(); }))
        << "no focus cue over the frame";

    // A click focuses the other button by the mouse: no cue on either.
    QTest::mouseClick(m_host.windowHandle(), Qt::LeftButton, {}, pOther->pos() + QPoint(3, 3));
    ASSERT_TRUE(pOther->hasFocus());
    EXPECT_TRUE(WaitForFrame(0)) << "the cue stays after a mouse click";
    EXPECT_TRUE(UniformColour(Shown(), pOther->geometry()).isValid());
}

TEST_F(PngButtonTest, DoubleClickReportsTwoClicks) {
    QSignalSpy clicks(m_pButton, &QAbstractButton::clicked);
    QTest::mouseDClick(m_host.windowHandle(), Qt::LeftButton, {}, OnButton());
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(PngButtonTest, LargerButtonPaintsOnlyTheFrameAtTopLeft) {
    const QRect rcLarge(kButtonPos, QSize(60, 40));
    m_pButton->setGeometry(rcLarge);
    ASSERT_TRUE(WaitForFrame(0));

    const QRect rcFrame(kButtonPos, QSize(kFrameWidth, kFrameHeight));
    const QImage img = Shown();
    for (int x = rcLarge.left(); x <= rcLarge.right(); ++x) {
        for (int y = rcLarge.top(); y <= rcLarge.bottom(); ++y) {
            if (!rcFrame.contains(x, y)) {
                ASSERT_EQ(img.pixelColor(x, y), kBackground) << x << "," << y;
            }
        }
    }

    // A new strip fits the button to one of its frames at the same top-left corner.
    SetButtonImage(MakeStrip(4 * kFrameWidth + 2), *m_pButton);
    EXPECT_EQ(m_pButton->geometry(), QRect(kButtonPos, QSize(kFrameWidth, kFrameHeight)));
    EXPECT_TRUE(WaitForFrame(0));
}

} // namespace

// On a screen with a device pixel ratio of 2 a skin button shows its frame drawn at twice the size,
// pixel for pixel, and keeps its size and hit area in logical pixels. The ratio is fixed when the
// application starts, so the test runs itself again with QT_SCALE_FACTOR=2.
TEST(PngButtonHighDpi, ShowsTheDoubleSizeFrameInItsLogicalPlace) {
    if (qApp->devicePixelRatio() == 1) {
        QProcess self;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        self.setProcessEnvironment(environment);
        self.setProcessChannelMode(QProcess::MergedChannels);
        self.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=PngButtonHighDpi.*")});
        ASSERT_TRUE(self.waitForFinished(60000));
        EXPECT_EQ(self.exitCode(), 0) << self.readAll().toStdString();
        return;
    }
    ASSERT_EQ(qApp->devicePixelRatio(), 2);
    // The strip is also among the pixels ready for a ratio of 1, which must not be taken here.
    constexpr int kCloseStrip = 131;
    UseSkinPixels(StartPixels());
    const QImage strip = LoadPngResource(kCloseStrip);
    UseSkinPixels({});
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, kBackground);
    host.setPalette(palette);
    host.resize(80, 60);
    auto* pButton = new PngButton(&host);
    pButton->move(kButtonPos);
    SetButtonImage(strip, *pButton);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(pButton->geometry(), QRect(kButtonPos, QSize(18, 18)));
    EXPECT_EQ(host.childAt(kButtonPos + QPoint(17, 17)), pButton);
    EXPECT_EQ(host.childAt(kButtonPos + QPoint(18, 18)), nullptr);

    QCoreApplication::processEvents();
    QImage shown = host.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(160, 120));
    shown.setDevicePixelRatio(1);
    QImage twice(QStringLiteral(":/png/%1@2x.png").arg(kCloseStrip));
    twice.setDevicePixelRatio(1);
    QImage expected(36, 36, QImage::Format_ARGB32_Premultiplied);
    expected.fill(kBackground);
    QPainter(&expected).drawImage(0, 0, twice, 0, 0, 36, 36);
    EXPECT_EQ(
        shown.copy(QRect(kButtonPos * 2, QSize(36, 36))).convertToFormat(QImage::Format_ARGB32),
        expected.convertToFormat(QImage::Format_ARGB32));
}
