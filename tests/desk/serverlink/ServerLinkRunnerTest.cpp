#include "desk/serverlink/ServerLinkRunner.h"

#include "common/net/HttpDownload.h"
#include "common/platform/DeskMessage.h"
#include "desk/skin/DeskMessages.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr int kRunnerWaitMs = 10000;

// Messages that reached a window, kept apart from it so they can be read after it is gone.
struct CDelivered {
    std::mutex mutex;
    QList<int> messages;

    QList<int> Messages() {
        std::lock_guard lock(mutex);
        return messages;
    }
};

// A window that answers every message with lParam + 1.
class CTestWindow : public QObject, public CDeskMessageReceiver {
public:
    explicit CTestWindow(std::shared_ptr<CDelivered> pDelivered)
        : m_pDelivered(std::move(pDelivered)) {}

    qintptr OnDeskMessage(int nMessage, qintptr, qintptr lParam) override {
        std::lock_guard lock(m_pDelivered->mutex);
        m_pDelivered->messages.append(nMessage);
        return lParam + 1;
    }

protected:
    bool event(QEvent* pEvent) override {
        return DispatchDeskMessage(pEvent, this) || QObject::event(pEvent);
    }

private:
    std::shared_ptr<CDelivered> m_pDelivered;
};

// What the steps of a run did; shared with them, since a run may outlive its test's scope.
struct CStepLog {
    std::mutex mutex;
    QStringList steps;
    std::atomic<bool> bStepEntered{false};
    std::atomic<bool> bEnded{false};
    std::atomic<qintptr> nResult{-1};

    ServerLinkStep Record(const QString& strName) {
        return [this, strName](CServerLinkRun&) {
            std::lock_guard lock(mutex);
            steps.append(strName);
        };
    }
    QStringList Steps() {
        std::lock_guard lock(mutex);
        return steps;
    }
};

bool WaitFor(const std::function<bool()>& fnDone) {
    return QTest::qWaitFor(fnDone, kRunnerWaitMs);
}

TEST(ServerLinkRunner, RunsTheThreeStepsInOrderAndReachesTheWindow) {
    auto pDelivered = std::make_shared<CDelivered>();
    CTestWindow window(pDelivered);
    auto pLog = std::make_shared<CStepLog>();
    CServerLinkSteps steps;
    steps.m_fnSendStartupReport = [pLog](CServerLinkRun& run) {
        pLog->Record(QStringLiteral("report"))(run);
        pLog->nResult = run.Send(WM_DESK_SYNCDONE, 0, 41);
    };
    steps.m_fnCheckClientVersion = pLog->Record(QStringLiteral("version"));
    steps.m_fnSyncCatalogs = [pLog](CServerLinkRun& run) {
        pLog->Record(QStringLiteral("sync"))(run);
        run.Post(WM_DESK_BUSY);
        run.SetReportAcked();
    };
    CServerLinkRunner runner(&window, steps, {1ms, 1ms});

    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(WaitFor([&] { return !runner.IsRunning(); }));
    EXPECT_TRUE(WaitFor([&] { return pDelivered->Messages().size() == 2; }));

    EXPECT_EQ(pLog->Steps(), QStringList({QStringLiteral("report"), QStringLiteral("version"),
                                          QStringLiteral("sync")}));
    EXPECT_EQ(pLog->nResult, 42);
    EXPECT_EQ(pDelivered->Messages(), QList<int>({WM_DESK_SYNCDONE, WM_DESK_BUSY}));
    EXPECT_TRUE(runner.ReportAcked());
}

TEST(ServerLinkRunner, StopEndsAPauseAtOnceAndRefusesLaterRuns) {
    QObject window;
    auto pLog = std::make_shared<CStepLog>();
    CServerLinkRunner runner(&window,
                             {pLog->Record(QStringLiteral("report")),
                              pLog->Record(QStringLiteral("version")),
                              pLog->Record(QStringLiteral("sync"))},
                             {1h, 1h});
    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(WaitFor([&] { return pLog->Steps().size() == 1; }));
    EXPECT_FALSE(runner.Start()) << "one run at a time";

    runner.Stop();
    EXPECT_TRUE(WaitFor([&] { return !runner.IsRunning(); }));
    EXPECT_EQ(pLog->Steps(), QStringList({QStringLiteral("report")}));
    EXPECT_FALSE(runner.Start());
}

TEST(ServerLinkRunner, StopCancelsADownloadInProgress) {
    // A server that takes the connection and never answers.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString strUrl = QStringLiteral("http://127.0.0.1:%1/tool.zip").arg(server.serverPort());

    QObject window;
    auto pLog = std::make_shared<CStepLog>();
    auto pOutcome =
        std::make_shared<std::atomic<HttpDownload::Outcome>>(HttpDownload::Outcome::Done);
    CServerLinkSteps steps;
    steps.m_fnSendStartupReport = [pLog, pOutcome, strUrl](CServerLinkRun& run) {
        HttpDownload download;
        CServerLinkRun::CStopHook hook(run, [&download] { download.Cancel(); });
        *pOutcome = download.Run(strUrl, [](QByteArrayView) { return true; }).eOutcome;
        pLog->bEnded = true;
    };
    auto pRunner = std::make_unique<CServerLinkRunner>(&window, steps, CServerLinkPauses{1h, 1h});
    ASSERT_TRUE(pRunner->Start());
    ASSERT_TRUE(server.waitForNewConnection(kRunnerWaitMs));

    pRunner.reset();
    EXPECT_TRUE(WaitFor([&] { return pLog->bEnded.load(); }));
    EXPECT_EQ(pOutcome->load(), HttpDownload::Outcome::Cancelled);
}

// The UI thread ends the run while the worker waits for it in a send; it must neither wait for
// the worker nor let the message through afterwards.
TEST(ServerLinkRunner, EndingWhileTheWorkerWaitsInASendNeitherBlocksNorDelivers) {
    struct Case {
        const char* pszName;
        bool bPlatformSend; // SendDeskMessage straight to the window rather than through the run
        bool bWindowGoes;
    };
    const Case cases[] = {
        {"run's send, window destroyed", false, true},
        {"run's send, window kept", false, false},
        {"platform send, window destroyed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto pDelivered = std::make_shared<CDelivered>();
        auto pWindow = std::make_unique<CTestWindow>(pDelivered);
        QPointer<QObject> pTarget(pWindow.get());
        auto pLog = std::make_shared<CStepLog>();
        CServerLinkSteps steps;
        steps.m_fnSendStartupReport = [pLog, pTarget, c](CServerLinkRun& run) {
            pLog->bStepEntered = true;
            pLog->nResult = c.bPlatformSend ? SendDeskMessage(pTarget, WM_DESK_SYNCDONE, 0, 1)
                                            : run.Send(WM_DESK_SYNCDONE, 0, 1);
            pLog->bEnded = true;
        };
        auto pRunner =
            std::make_unique<CServerLinkRunner>(pWindow.get(), steps, CServerLinkPauses{1h, 1h});
        ASSERT_TRUE(pRunner->Start());
        // No events are processed meanwhile, so the send cannot be answered yet.
        while (!pLog->bStepEntered)
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(20ms);

        pRunner.reset();
        if (c.bWindowGoes)
            pWindow.reset();
        EXPECT_TRUE(WaitFor([&] { return pLog->bEnded.load(); }));
        EXPECT_EQ(pLog->nResult, 0);
        EXPECT_TRUE(pDelivered->Messages().isEmpty());
    }
}

} // namespace
