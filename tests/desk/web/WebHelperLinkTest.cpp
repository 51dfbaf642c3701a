#include "desk/web/WebHelperLink.h"
#include "desk/skin/DeskMessages.h"
#include "desk/web/PopupMessages.h"
#include "tests/support/DeskRecorder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/XvfbDisplay.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int WAIT_MS = 30000;
const QString NO_HOST = u"http://127.0.0.1:1"_s;
const QString HELPER = QStringLiteral(WEB_HELPER_PROGRAM);

CWebHelperOptions Options() {
    return {HELPER, NO_HOST};
}

// The entries whose popups the owner was told are gone, in order of their ids.
QList<qintptr> GoneEntries(const CDeskRecorder& owner) {
    // The entry id travels in lParam. Sorting makes the result independent of the order in which
    // the notices came.
    QList<qintptr> entries;
    for (const CDeskRecorder::CMessage& message : owner.m_messages)
        if (message.nMessage == WM_DESK_POPUPGONE)
            entries.append(message.lParam);
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool ProcessGone(qint64 nPid) {
    // Signal 0 delivers nothing and only tests whether the process can be signalled. A killed
    // child that nobody has waited for still counts as present, so the link must also reap its
    // helper.
    return kill(pid_t(nPid), 0) != 0;
}

TEST(WebHelperLinkTest, AKilledHelperLeavesItsPopupsClosedAndTheNextPopupStartsANewOne) {
    CDeskRecorder owner;
    CWebHelperLink link(Options());
    ASSERT_TRUE(
        link.OpenWebPopup(188, u"星海征途： 攻略"_s, u"http://127.0.0.1:1/a"_s, 11, &owner));
    ASSERT_TRUE(link.OpenWebPopup(190, u"大"_s, u"http://127.0.0.1:1/b"_s, 22, &owner));
    // Type 189 opens nothing, so entry 33 must not be among those reported gone below.
    EXPECT_FALSE(link.OpenWebPopup(189, u"链接"_s, u"http://127.0.0.1:1/c"_s, 33, &owner));
    const qint64 nFirst = link.HelperPid();
    ASSERT_GT(nFirst, 0);
    // The pid is known before the helper has connected back, so the connection is awaited
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.HelperConnected(); }, WAIT_MS));

    // SIGKILL cannot be caught, so the helper says nothing itself: both notices have to come from
    // the link.
    ASSERT_EQ(kill(pid_t(nFirst), SIGKILL), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return GoneEntries(owner).size() == 2; }, WAIT_MS));
    EXPECT_EQ(GoneEntries(owner), QList<qintptr>({11, 22}));
    EXPECT_EQ(link.HelperPid(), -1);

    ASSERT_TRUE(link.OpenWebPopup(188, u"again"_s, u"http://127.0.0.1:1/a"_s, 11, &owner));
    const qint64 nSecond = link.HelperPid();
    EXPECT_GT(nSecond, 0);
    EXPECT_NE(nSecond, nFirst);
    EXPECT_TRUE(QTest::qWaitFor([&] { return link.HelperConnected(); }, WAIT_MS));
}

// The window ids of the helper's visible windows on the display of DISPLAY.
QStringList VisibleWindows(qint64 nPid) {
    QProcess search;
    search.start(u"xdotool"_s,
                 {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(nPid)});
    search.waitForFinished(WAIT_MS);
    return QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The window system destroys the popup's window: another client destroys it (xdotool windowclose),
// or the client is killed (xkill, xdotool windowkill). The entry ends as closed and opens again.
TEST(WebHelperLinkTest, APopupWhoseWindowTheWindowSystemDestroyedEndsClosed) {
    XvfbDisplay xvfb;
    ASSERT_FALSE(xvfb.Display().isEmpty());
    const CScopedEnvironment display("DISPLAY", xvfb.Display());
    const CScopedEnvironment platform("QT_QPA_PLATFORM", u"xcb"_s);
    // A page that loads, so that the engine's processes run.
    LocalHttpServer site;
    site.Routes().Get(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body>攻略</body></html>", "text/html; charset=utf-8");
    });
    ASSERT_TRUE(site.Start());
    CDeskRecorder owner;
    CWebHelperLink link({HELPER, site.Url(QString()), std::chrono::milliseconds(60000)});
    QList<qintptr> gone;
    for (const QString& strCommand : {u"windowclose"_s, u"windowkill"_s, u"windowclose"_s}) {
        SCOPED_TRACE(strCommand.toStdString());
        ASSERT_TRUE(link.OpenWebPopup(188, u"攻略"_s, u"http://127.0.0.1:1/a"_s, 11, &owner));
        QStringList windows;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return link.HelperPid() > 0 &&
                       !(windows = VisibleWindows(link.HelperPid())).isEmpty();
            },
            WAIT_MS));
        QProcess destroy;
        destroy.start(u"xdotool"_s, {strCommand, windows.constFirst()});
        ASSERT_TRUE(destroy.waitForFinished(WAIT_MS));
        gone << 11;
        EXPECT_TRUE(QTest::qWaitFor([&] { return GoneEntries(owner) == gone; }, WAIT_MS));
    }
}

TEST(WebHelperLinkTest, NoHelperOutlivesTheDesktopsLink) {
    auto pLink = std::make_unique<CWebHelperLink>(Options());
    CDeskRecorder owner;
    ASSERT_TRUE(pLink->OpenWebPopup(188, u"t"_s, u"http://127.0.0.1:1/a"_s, 5, &owner));
    pLink->ShowIntroPopup(u"说明"_s, u"http://127.0.0.1:1/i"_s);
    const qint64 nPid = pLink->HelperPid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pLink->HelperConnected(); }, WAIT_MS));
    // The helper must be gone by the time the destructor returns, as the next check does not wait.
    pLink.reset();
    EXPECT_TRUE(ProcessGone(nPid));
}

// Without the link's kill: a desktop that crashed cannot end its helper.
TEST(WebHelperLinkTest, TheHelperEndsWhenTheDesktopsConnectionCloses) {
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    // The process id in the name keeps test runs side by side apart.
    ASSERT_TRUE(server.listen(u"jovra-web-link-test-%1"_s.arg(QCoreApplication::applicationPid())));
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start(HELPER, {server.fullServerName(), u"600000"_s});
    ASSERT_TRUE(server.waitForNewConnection(WAIT_MS));
    QLocalSocket* pDesk = server.nextPendingConnection();
    pDesk->write(EncodePopupMessage(
        {PopupMessageKind::OpenEntryPopup, 190, 8, u"t"_s, u"http://127.0.0.1:1/a"_s, NO_HOST}));
    ASSERT_TRUE(pDesk->waitForBytesWritten(WAIT_MS));
    // A wait of zero only asks whether the helper is still running while the connection is open.
    EXPECT_FALSE(helper.waitForFinished(0));
    // abort drops the connection at once, as a crash would. The helper has to notice and exit by
    // itself, hence NormalExit below.
    pDesk->abort();
    ASSERT_TRUE(helper.waitForFinished(WAIT_MS));
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
}

TEST(WebHelperLinkTest, OnlyTheHelperTheDesktopStartedIsTaken) {
    CDeskRecorder owner;
    CWebHelperLink link(Options());
    ASSERT_TRUE(link.OpenWebPopup(188, u"t"_s, u"http://127.0.0.1:1/a"_s, 44, &owner));
    const qint64 nHelper = link.HelperPid();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.HelperConnected(); }, WAIT_MS));

    // A client of this user that is not the started helper, and another helper pointed at it.
    QLocalSocket stranger;
    stranger.connectToServer(link.ServerPath());
    ASSERT_TRUE(stranger.waitForConnected(WAIT_MS));
    // The stranger claims that entry 44 is gone. Had the link believed it, the owner's message
    // list would not be empty below.
    stranger.write(EncodePopupMessage({PopupMessageKind::PopupGone, 0, 44, {}, {}, {}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stranger.state() == QLocalSocket::UnconnectedState; },
                                WAIT_MS));
    QProcess otherHelper;
    otherHelper.start(HELPER, {link.ServerPath(), u"600000"_s});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return otherHelper.state() == QProcess::NotRunning; }, WAIT_MS));

    EXPECT_EQ(link.HelperPid(), nHelper);
    EXPECT_TRUE(owner.m_messages.isEmpty());
    // The started helper still speaks for the popup.
    ASSERT_EQ(kill(pid_t(nHelper), SIGKILL), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return GoneEntries(owner) == QList<qintptr>{44}; }, WAIT_MS));
}

} // namespace
