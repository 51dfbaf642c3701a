#include "desk/skin/DeskMessages.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/web/HtmlCtrl.h"
#include "desk/web/LoadingPage.h"
#include "desk/web/WebPopupBoxes.h"
#include "desk/web/WebPopups.h"
#include "tests/support/DeskRecorder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ServerHarness.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <mutex>

namespace {

constexpr int LOAD_WAIT_MS = 20000;

// Every script dialog a page can raise; the title tells what the page was answered.
const char TARGET_PAGE[] =
    "<html><head><title>loading</title><script>alert('a');"
    "document.title = 'ran ' + confirm('c') + ' ' + prompt('p', 'd');</script></head>"
    "<body></body></html>";

class WebPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_product.Start());
        m_strProductHost = QStringLiteral("http://127.0.0.1:%1").arg(m_product.HttpPort());
        m_site.Routes().Get("/page",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                std::lock_guard lock(m_mutex);
                                m_requests.append(QString::fromStdString(request.target));
                                response.set_content(TARGET_PAGE, "text/html; charset=utf-8");
                            });
        ASSERT_TRUE(m_site.Start());
    }

    void TearDown() override {
        for (QWidget* pWindow : QApplication::topLevelWidgets())
            if (qobject_cast<CWebPopup*>(pWindow))
                delete pWindow;
    }

    QStringList Requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    QPointer<CWebPopup> Open(int nType, quint32 nEntryId, QObject* pOwner = nullptr,
                             const QString& strTitle = QStringLiteral("星海征途： 攻略")) {
        return qobject_cast<CWebPopup*>(OpenWebPopup(nType, strTitle,
                                                     m_site.Url(QStringLiteral("/page")), nEntryId,
                                                     pOwner, m_strProductHost));
    }

    // The loading page has brought up the target, whose script has run to the end.
    static bool WaitForPage(CWebPopup* pPopup) {
        const auto bRan = [&] { return pPopup->Browser()->title().startsWith(u"ran "); };
        QSignalSpy titles(pPopup->Browser(), &QWebEngineView::titleChanged);
        while (!bRan())
            if (!titles.wait(LOAD_WAIT_MS))
                return bRan();
        return true;
    }

    ServerHarness m_product; // the product host with the loading page
    QString m_strProductHost;
    LocalHttpServer m_site; // the target's site
    std::mutex m_mutex;
    QStringList m_requests;
};

TEST_F(WebPopupTest, LoadingPageBringsUpTheTargetWithoutItsHttpPrefixes) {
    const QString strTarget = m_site.Url(QStringLiteral("/page?u=http://b.example.com/&v=1"));
    const QString strCleaned = RemoveHttpPrefixes(strTarget);
    const struct {
        const char* pszName;
        std::function<QWidget*()> fnOpen;
        const char* pszClass;
    } cases[] = {
        {"small", [&] { return OpenWebPopup(188, {}, strTarget, 7, nullptr, m_strProductHost); },
         "CDiaBox"},
        {"large", [&] { return OpenWebPopup(190, {}, strTarget, 8, nullptr, m_strProductHost); },
         "CDialogBigBox"},
        {"introduction", [&] { return ShowIntroPopup({}, strTarget, m_strProductHost); },
         "CDiaBox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_requests.clear();
        QPointer<CWebPopup> pPopup = qobject_cast<CWebPopup*>(c.fnOpen());
        ASSERT_NE(pPopup, nullptr);
        EXPECT_STREQ(pPopup->metaObject()->className(), c.pszClass);
        EXPECT_TRUE(pPopup->isVisible());
        EXPECT_EQ(pPopup->parentWidget(), nullptr);
        ASSERT_TRUE(WaitForPage(pPopup));
        EXPECT_EQ(Requests(), QStringList{QStringLiteral("/page?u=b.example.com/&v=1")});
        EXPECT_EQ(pPopup->Browser()->url().toString(QUrl::FullyEncoded),
                  QStringLiteral("http://") + strCleaned);
        delete pPopup;
    }
    EXPECT_EQ(OpenWebPopup(189, {}, strTarget, 9, nullptr, m_strProductHost), nullptr);
}

TEST_F(WebPopupTest, PageScriptsRaiseNoDialogs) {
    QPointer<CWebPopup> pPopup = Open(188, 5);
    ASSERT_TRUE(WaitForPage(pPopup));
    EXPECT_EQ(pPopup->Browser()->title(), u"ran false null");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        EXPECT_TRUE(pWindow == pPopup || !pWindow->isVisible())
            << pWindow->metaObject()->className();
}

TEST_F(WebPopupTest, EachClassHasItsSizeSkinAndTitleColour) {
    const struct {
        int nType;
        QSize size;
        int nBackgroundPng;
        QRect rcBrowser;
        QRect rcMinimise;
        QRect rcClose;
        QRgb rgbTitle;
        QRgb rgbNotTitle;
    } cases[] = {
        {188, QSize(575, 438), 148, QRect(2, 30, 570, 400), QRect(528, 8, 18, 18),
         QRect(548, 8, 18, 18), qRgb(255, 255, 255), qRgb(250, 250, 250)},
        {190, QSize(1017, 730), 165, QRect(2, 30, 1012, 693), QRect(970, 8, 20, 20),
         QRect(990, 8, 20, 20), qRgb(250, 250, 250), qRgb(255, 255, 255)},
    };
    const QString strTitle = QStringLiteral("工具 III 说明");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nType);
        QPointer<CWebPopup> pPopup = Open(c.nType, 40, nullptr, strTitle);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pPopup));
        EXPECT_EQ(pPopup->geometry(), QRect(QPoint(0, 0), c.size));
        EXPECT_TRUE(pPopup->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(pPopup->windowTitle(), strTitle);
        EXPECT_EQ(pPopup->Browser()->geometry(), c.rcBrowser);
        EXPECT_EQ(pPopup->findChild<PngButton*>(QStringLiteral("minimise"))->geometry(),
                  c.rcMinimise);
        EXPECT_EQ(pPopup->findChild<PngButton*>(QStringLiteral("close"))->geometry(), c.rcClose);

        const QImage shot = pPopup->grab().toImage();
        const QImage background = LoadPngResource(c.nBackgroundPng);
        const int nWidth = c.size.width(), nHeight = c.size.height();
        for (const QPoint pt : {QPoint(nWidth / 2, 3), QPoint(nWidth - 60, 20),
                                QPoint(1, nHeight / 2), QPoint(nWidth / 2, nHeight - 2)})
            EXPECT_EQ(shot.pixel(pt), background.pixel(pt)) << pt.x() << "," << pt.y();

        auto* pTitle = pPopup->findChild<QLabel*>(QStringLiteral("title"));
        ASSERT_NE(pTitle, nullptr);
        EXPECT_EQ(pTitle->text(), strTitle);
        EXPECT_TRUE(QRect(0, 0, nWidth, 30).contains(pTitle->geometry()));
        // The skin's face is smoothed, so its strokes blend into the band: the colour is the
        // label's, and its text shows as light strokes on the dark band.
        EXPECT_EQ(pTitle->palette().color(QPalette::WindowText).rgb(), c.rgbTitle);
        const QImage title = shot.copy(pTitle->geometry());
        int nLight = 0, nOtherColour = 0;
        for (int y = 0; y < title.height(); ++y)
            for (int x = 0; x < title.width(); ++x) {
                nLight += qGray(title.pixel(x, y)) > 200;
                nOtherColour += title.pixel(x, y) == c.rgbNotTitle;
            }
        EXPECT_GT(nLight, 10);
        EXPECT_EQ(nOtherColour, 0);
        delete pPopup;
    }
}

TEST_F(WebPopupTest, OnlyTheCloseButtonTellsTheOwner) {
    const struct {
        const char* pszName;
        std::function<void(CWebPopup*)> fnClose;
        bool bOwnerTold;
    } cases[] = {
        {"close button",
         [](CWebPopup* p) {
             QTest::mouseClick(p->findChild<PngButton*>(QStringLiteral("close")), Qt::LeftButton);
         },
         true},
        {"Esc", [](CWebPopup* p) { QTest::keyClick(p, Qt::Key_Escape); }, false},
        {"Esc in the page",
         [](CWebPopup* p) {
             ASSERT_NE(p->Browser()->focusProxy(), nullptr);
             QTest::keyClick(p->Browser()->focusProxy(), Qt::Key_Escape);
         },
         false},
        {"window closed", [](CWebPopup* p) { p->close(); }, false},
    };
    for (const int nType : {188, 190}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(nType) + " " + c.pszName);
            CDeskRecorder owner;
            QPointer<CWebPopup> pPopup = Open(nType, 1234, &owner);
            ASSERT_TRUE(WaitForPage(pPopup));
            c.fnClose(pPopup);
            EXPECT_TRUE(QTest::qWaitFor([&] { return pPopup.isNull(); }, LOAD_WAIT_MS));
            const QList<CDeskRecorder::CMessage> told{{WM_DESK_POPUPCLOSED, 0, 1234, {}}};
            EXPECT_EQ(owner.m_messages, c.bOwnerTold ? told : QList<CDeskRecorder::CMessage>());
        }
    }
}

TEST_F(WebPopupTest, MinimiseButtonMinimises) {
    QPointer<CWebPopup> pPopup = Open(190, 3);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pPopup));
    QTest::mouseClick(pPopup->findChild<PngButton*>(QStringLiteral("minimise")), Qt::LeftButton);
    EXPECT_TRUE(pPopup->isMinimized());
    EXPECT_FALSE(pPopup.isNull());
}

TEST_F(WebPopupTest, SeveralPopupsOpenAtOnceInTheTopLeftCorner) {
    QList<QPointer<CWebPopup>> popups{Open(188, 11), Open(190, 22), Open(188, 33)};
    for (const QPointer<CWebPopup>& pPopup : popups) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pPopup));
        EXPECT_EQ(pPopup->pos(), QPoint(0, 0));
    }
    QTest::keyClick(popups[1], Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popups[1].isNull(); }, LOAD_WAIT_MS));
    EXPECT_TRUE(popups[0]->isVisible());
    EXPECT_TRUE(popups[2]->isVisible());
}

} // namespace
