/*
 * Runs the web popups in a real browser view against two local servers, the product host with the
 * loading page and a site with the target. The helper object lives in this process: Ask sends it
 * an encoded message over a local socket, the helper opens a CWebPopup as a top-level window, and
 * Told decodes what it sends back. Waiting means running the shared event loop. The target's
 * script leaves its results in the page title, which tells a test that loading is done.
 */
#include "desk/skin/PngButton.h"
#include "desk/skin/PngResource.h"
#include "desk/web/HtmlCtrl.h"
#include "desk/web/LoadingPage.h"
#include "desk/web/PopupMessages.h"
#include "desk/web/WebHelper.h"
#include "desk/web/WebPopupBoxes.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ServerHarness.h"

#include <QApplication>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace {

constexpr int LOAD_WAIT_MS = 20000;

// Every script dialog a page can raise; the title tells what the page was answered.
const char TARGET_PAGE[] =
    "<html><head><title>loading</title><script>alert('a');"
    "document.title = 'ran ' + confirm('c') + ' ' + prompt('p', 'd');</script></head>"
    "<body></body></html>";

// Fixture with both servers, the socket and a connected helper for each test. m_pHelper is
// declared after m_server, so it is destroyed before the server it talks to.
class WebPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_product.Start());
        m_strProductHost = QStringLiteral("http://127.0.0.1:%1").arg(m_product.HttpPort());
        // request.target holds the path with its query as the browser sent it, so the tests can
        // see whether a prefix was left in.
        m_site.Routes().Get("/page",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                // Handlers run on the server's own threads while the tests read
                                // the list from the main one.
                                std::lock_guard lock(m_mutex);
                                m_requests.append(QString::fromStdString(request.target));
                                response.set_content(TARGET_PAGE, "text/html; charset=utf-8");
                            });
        ASSERT_TRUE(m_site.Start());
        // A minute keeps the idle limit out of the way; the test of finishing connects again with
        // zero.
        ConnectHelper(std::chrono::minutes(1));
    }

    void TearDown() override {
        // A failed assertion leaves a test early and its popups open. They have no parent to
        // delete them, and topLevelWidgets returns a list of its own, so deleting does not disturb
        // the loop.
        for (QWidget* pWindow : QApplication::topLevelWidgets())
            if (qobject_cast<CWebPopup*>(pWindow))
                delete pWindow;
    }

    // The helper's code in this process, reached through a local socket as the desktop reaches it.
    void ConnectHelper(std::chrono::milliseconds idle) {
        // m_pDesk is only borrowed: the socket is a child of m_server. The old helper goes before
        // the server closes and listens again.
        m_pDesk = nullptr;
        m_pHelper.reset();
        m_server.close();
        static int s_nServers = 0;
        // The counter gives each connection in this process a new server name, and the process id
        // separates processes.
        ASSERT_TRUE(m_server.listen(QStringLiteral("jovra-web-test-%1-%2")
                                        .arg(QCoreApplication::applicationPid())
                                        .arg(++s_nServers)));
        m_pHelper = std::make_unique<CWebHelper>(m_server.fullServerName(), idle);
        // Both ends live on this thread, so the helper connects first and its connection waits in
        // the queue until the server takes it.
        ASSERT_TRUE(m_pHelper->Connect());
        ASSERT_TRUE(m_server.waitForNewConnection(LOAD_WAIT_MS));
        m_pDesk = m_server.nextPendingConnection();
        // A fresh reader drops any half frame of the former connection.
        m_reader = {};
        m_told.clear();
    }

    // Asks the helper for a popup and gives the one that opened; none when none did.
    QPointer<CWebPopup> Ask(PopupMessageKind eKind, int nType, quint32 nEntryId,
                            const QString& strTarget, const QString& strTitle) {
        // Windows open by now are left out of the search, so an earlier popup is not taken for the
        // new one.
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        // Calling Told first takes in notices already received; an old PopupGone could otherwise
        // end the wait before the new popup shows.
        const qsizetype nToldBefore = Told().size();
        m_pDesk->write(
            EncodePopupMessage({eKind, nType, nEntryId, strTitle, strTarget, m_strProductHost}));
        QPointer<CWebPopup> pOpened;
        // A popup that never shows is told by the null result.
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* pWindow : QApplication::topLevelWidgets())
                    if (!before.contains(pWindow) && qobject_cast<CWebPopup*>(pWindow))
                        pOpened = qobject_cast<CWebPopup*>(pWindow);
                // A notice instead of a window also ends the wait, so a refused type does not use
                // up the whole limit.
                return !pOpened.isNull() || Told().size() > nToldBefore;
            },
            LOAD_WAIT_MS);
        return pOpened;
    }

    // What the helper has told the desktop so far.
    QList<CPopupMessage> Told() {
        // The bytes may end in the middle of a frame; m_reader keeps the rest for the next call.
        // The result is the whole list since m_told was last cleared, not just the new notices.
        m_reader.Append(m_pDesk->readAll());
        while (const std::optional<CPopupMessage> message = m_reader.Next())
            m_told.append(*message);
        return m_told;
    }

    QStringList Requests() {
        // The list is copied under the lock, so later requests do not change what the caller
        // holds.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    QPointer<CWebPopup> Open(int nType, quint32 nEntryId,
                             const QString& strTitle = QStringLiteral("星海征途： 攻略")) {
        return Ask(PopupMessageKind::OpenEntryPopup, nType, nEntryId,
                   m_site.Url(QStringLiteral("/page")), strTitle);
    }

    // The loading page has brought up the target, whose script has run to the end.
    static bool WaitForPage(CWebPopup* pPopup) {
        const auto bRan = [&] { return pPopup->Browser()->title().startsWith(u"ran "); };
        // The spy listens before the first check, so no title change slips through between the
        // two. Earlier titles, such as the loading page's, only start another round; when no
        // change comes within the limit, the title is checked one last time.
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
    QLocalServer m_server;
    std::unique_ptr<CWebHelper> m_pHelper;
    QLocalSocket* m_pDesk = nullptr; // the desktop's end
    CPopupFrameReader m_reader;
    QList<CPopupMessage> m_told;
};

// The notice expected when an entry's popup is gone; its type, title and addresses stay empty.
CPopupMessage Gone(quint32 nEntryId) {
    return {PopupMessageKind::PopupGone, 0, nEntryId, {}, {}, {}};
}

TEST_F(WebPopupTest, LoadingPageBringsUpTheTargetWithoutItsHttpPrefixes) {
    // The second prefix sits inside the query and has to vanish too: the site is asked for
    // /page?u=b.example.com/&v=1.
    const QString strTarget = m_site.Url(QStringLiteral("/page?u=http://b.example.com/&v=1"));
    const QString strCleaned = RemoveHttpPrefixes(strTarget);
    const struct {
        const char* pszName;
        std::function<QPointer<CWebPopup>()> fnOpen;
        const char* pszClass;
    } cases[] = {
        {"small", [&] { return Ask(PopupMessageKind::OpenEntryPopup, 188, 7, strTarget, {}); },
         "CDiaBox"},
        {"large", [&] { return Ask(PopupMessageKind::OpenEntryPopup, 190, 8, strTarget, {}); },
         "CDialogBigBox"},
        {"introduction",
         [&] { return Ask(PopupMessageKind::OpenIntroPopup, 188, 0, strTarget, {}); }, "CDiaBox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Cleared for each case, so the comparison below also proves that the popup fetched the
        // target exactly once.
        m_requests.clear();
        QPointer<CWebPopup> pPopup = c.fnOpen();
        ASSERT_NE(pPopup, nullptr);
        EXPECT_STREQ(pPopup->metaObject()->className(), c.pszClass);
        EXPECT_TRUE(pPopup->isVisible());
        EXPECT_EQ(pPopup->parentWidget(), nullptr);
        ASSERT_TRUE(WaitForPage(pPopup));
        EXPECT_EQ(Requests(), QStringList{QStringLiteral("/page?u=b.example.com/&v=1")});
        // The target travels without its prefix and is loaded over http, so the final address
        // carries one prefix again, in front only.
        EXPECT_EQ(pPopup->Browser()->url().toString(QUrl::FullyEncoded),
                  QStringLiteral("http://") + strCleaned);
        // Deleting the popup is enough for the helper to report its entry gone, which the check
        // after the loop relies on.
        delete pPopup;
    }
    // The introduction popup is nobody's business once it is gone.
    EXPECT_EQ(Told(), QList<CPopupMessage>({Gone(7), Gone(8)}));
    // A type without a popup opens none and is gone at once.
    EXPECT_EQ(Ask(PopupMessageKind::OpenEntryPopup, 189, 9, strTarget, {}), nullptr);
    // value(2) gives an empty message when there is no third notice, so a missing one fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(Told().value(2), Gone(9));
}

TEST_F(WebPopupTest, PageScriptsRaiseNoDialogs) {
    QPointer<CWebPopup> pPopup = Open(188, 5);
    ASSERT_TRUE(WaitForPage(pPopup));
    // confirm was answered false and prompt null, as if cancelled. The title also shows that alert
    // did not hold up the script.
    EXPECT_EQ(pPopup->Browser()->title(), u"ran false null");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget* pWindow : QApplication::topLevelWidgets())
        EXPECT_TRUE(pWindow == pPopup || !pWindow->isVisible())
            << pWindow->metaObject()->className();
}

TEST_F(WebPopupTest, EachClassHasItsSizeSkinAndTitleColour) {
    // rgbNotTitle is the title colour of the other class, so a popup that took the wrong one is
    // caught.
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
        QPointer<CWebPopup> pPopup = Open(c.nType, 40, strTitle);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pPopup));
        EXPECT_EQ(pPopup->geometry(), QRect(QPoint(0, 0), c.size));
        EXPECT_TRUE(pPopup->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(pPopup->windowTitle(), strTitle);
        EXPECT_EQ(pPopup->Browser()->geometry(), c.rcBrowser);
        EXPECT_EQ(pPopup->findChild<PngButton*>(QStringLiteral("minimise"))->geometry(),
                  c.rcMinimise);
        EXPECT_EQ(pPopup->findChild<PngButton*>(QStringLiteral("close"))->geometry(), c.rcClose);

        // grab renders the widget itself, so other windows on the screen do not matter.
        const QImage shot = pPopup->grab().toImage();
        const QImage background = LoadPngResource(c.nBackgroundPng);
        const int nWidth = c.size.width(), nHeight = c.size.height();
        // These points lie outside the browser and both buttons, where the skin must show through.
        // For type 188 they are (287, 3), (515, 20), (1, 219) and (287, 436).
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
                // qRgb sets full alpha, so the comparison holds for opaque pixels; each true adds
                // 1.
                nOtherColour += title.pixel(x, y) == c.rgbNotTitle;
            }
        // A label that drew no text would leave the dark band without light pixels.
        EXPECT_GT(nLight, 10);
        EXPECT_EQ(nOtherColour, 0);
        delete pPopup;
    }
}

TEST_F(WebPopupTest, OnlyTheCloseButtonTellsTheOwner) {
    // bOwnerTold says whether CloseButtonUsed is expected; PopupGone comes in every case.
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
             // The view passes keyboard focus to an inner widget, its focus proxy, so a key typed
             // in the page arrives there and not at the popup. A failed assertion leaves only this
             // lambda.
             ASSERT_NE(p->Browser()->focusProxy(), nullptr);
             QTest::keyClick(p->Browser()->focusProxy(), Qt::Key_Escape);
         },
         false},
        {"window closed", [](CWebPopup* p) { p->close(); }, false},
    };
    for (const int nType : {188, 190}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(nType) + " " + c.pszName);
            // Emptied so that the final comparison covers this popup's notices and no others.
            m_told.clear();
            QPointer<CWebPopup> pPopup = Open(nType, 1234);
            ASSERT_TRUE(WaitForPage(pPopup));
            c.fnClose(pPopup);
            EXPECT_TRUE(QTest::qWaitFor([&] { return pPopup.isNull(); }, LOAD_WAIT_MS));
            // The notice comes through the socket and may arrive after the window is gone.
            EXPECT_TRUE(QTest::qWaitFor([&] { return Told().contains(Gone(1234)); }));
            // The order counts: CloseButtonUsed has to come before PopupGone.
            QList<CPopupMessage> told{Gone(1234)};
            if (c.bOwnerTold)
                told.prepend({PopupMessageKind::CloseButtonUsed, 0, 1234, {}, {}, {}});
            EXPECT_EQ(Told(), told);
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
    // The elements of a braced list are evaluated from left to right, so popups[1] is the large
    // one, entry 22.
    QList<QPointer<CWebPopup>> popups{Open(188, 11), Open(190, 22), Open(188, 33)};
    for (const QPointer<CWebPopup>& pPopup : popups) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pPopup));
        EXPECT_EQ(pPopup->pos(), QPoint(0, 0));
    }
    // Closing the middle popup must leave its neighbours open.
    QTest::keyClick(popups[1], Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popups[1].isNull(); }, LOAD_WAIT_MS));
    EXPECT_TRUE(popups[0]->isVisible());
    EXPECT_TRUE(popups[2]->isVisible());
}

// A popup opened while another is open starts no renderer process of its own: both begin at the
// product's loading page.
TEST_F(WebPopupTest, PopupsOfOneSiteShareTheirRendererProcess) {
    const QPointer<CWebPopup> pFirst = Open(188, 11);
    const QPointer<CWebPopup> pSecond = Open(190, 22);
    ASSERT_TRUE(pFirst && pSecond);
    ASSERT_TRUE(WaitForPage(pFirst));
    ASSERT_TRUE(WaitForPage(pSecond));
    const qint64 nRenderer = pFirst->Browser()->page()->renderProcessPid();
    // The pid is 0 when no renderer runs, so this keeps the next comparison from passing on two
    // zeros.
    EXPECT_GT(nRenderer, 0);
    EXPECT_EQ(pSecond->Browser()->page()->renderProcessPid(), nRenderer);
}

TEST_F(WebPopupTest, HelperFinishesWhenIdleAfterItsLastPopupOrWhenTheDesktopGoes) {
    const struct {
        const char* pszName;
        std::function<void(CWebPopup*)> fnEnd;
    } cases[] = {
        {"last popup closed", [](CWebPopup* p) { p->close(); }},
        {"desktop gone", [this](CWebPopup*) { m_pDesk->disconnectFromServer(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // With no idle time allowed, the helper finishes right after its last popup instead of a
        // minute later.
        ConnectHelper(std::chrono::milliseconds(0));
        // The spy has to be made after ConnectHelper, which replaces the helper object.
        QSignalSpy finished(m_pHelper.get(), &CWebHelper::Finished);
        QPointer<CWebPopup> pFirst = Open(188, 61);
        QPointer<CWebPopup> pSecond = Open(190, 62);
        ASSERT_FALSE(pFirst.isNull());
        ASSERT_FALSE(pSecond.isNull());
        delete pFirst;
        // A popup is still open, so even a zero idle time must not end the helper. Running the
        // event loop gives a wrongly started timer the chance to fire before the check.
        QCoreApplication::processEvents();
        EXPECT_TRUE(finished.isEmpty());
        c.fnEnd(pSecond);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, LOAD_WAIT_MS));
        // When the desktop has gone, the popup may still exist. If it has already deleted itself,
        // the pointer is null and delete does nothing.
        delete pSecond;
    }
}

} // namespace
