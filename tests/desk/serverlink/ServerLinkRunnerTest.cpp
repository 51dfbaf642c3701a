/*
 * Runs CServerLinkRunner with small scripted steps and checks their order, what reaches the
 * window, and how a run ends early. The steps execute on a worker thread and write to a shared
 * CStepLog, while signals and messages for the window are gathered in a CDelivered. The test
 * itself is the UI thread: a send from the worker can be answered only while the test processes
 * events, which WaitFor does. Holding back events is therefore how the last test keeps the worker
 * inside a send.
 */
#include "desk/serverlink/ServerLinkRunner.h"

#include "common/net/HttpDownload.h"
#include "common/platform/DeskMessage.h"
#include "desk/skin/DeskMessages.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QThread>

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

    void Add(int nMessage) {
        std::lock_guard lock(mutex);
        messages.append(nMessage);
    }
    // Returns a copy made under the lock, so the caller can compare it while messages still
    // arrive.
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

    // The answer differs from 0 for the lParam of 1 sent below: a delivered message would give 2,
    // an abandoned send gives 0.
    qintptr OnDeskMessage(int nMessage, qintptr, qintptr lParam) override {
        m_pDelivered->Add(nMessage);
        return lParam + 1;
    }

protected:
    bool event(QEvent* pEvent) override {
        return DispatchDeskMessage(pEvent, this) || QObject::event(pEvent);
    }

private:
    std::shared_ptr<CDelivered> m_pDelivered;
};

// What the main window hears of a runner's runs, by kind: 1 hold without the splash, 2 with it,
// 3 sync done, 4 quit. Only on the UI thread.
enum { kHold = 1, kHoldWithSplash, kSyncDone, kQuit };
// The window is the context of the connections, so they end with it and the handlers run on its
// thread.
void Watch(CServerLinkRunner& runner, QObject& window,
           const std::shared_ptr<CDelivered>& pDelivered) {
    CServerLinkTask& task = runner.Task();
    // Leaves out a call made on another thread, so a signal handled on the worker shows up as a
    // missing entry in the expected list. The log is captured by value and stays valid after the
    // window is gone.
    const auto Add = [pDelivered](int nKind) {
        if (QThread::currentThread() == qApp->thread())
            pDelivered->Add(nKind);
    };
    QObject::connect(&task, &CServerLinkTask::SyncHoldRequested, &window,
                     [Add](bool bSplash) { Add(bSplash ? kHoldWithSplash : kHold); });
    QObject::connect(&task, &CServerLinkTask::SyncDone, &window, [Add] { Add(kSyncDone); });
    QObject::connect(&task, &CServerLinkTask::QuitRequested, &window, [Add] { Add(kQuit); });
}

// What the steps of a run did; shared with them, since a run may outlive its test's scope.
struct CStepLog {
    std::mutex mutex;
    QStringList steps;
    std::atomic<bool> bStepEntered{false};
    std::atomic<bool> bEnded{false};
    // Both results start at -1, so a step that did not get as far as its send is not mistaken for
    // one whose send returned 0.
    std::atomic<qintptr> nResult{-1};
    std::atomic<int> nDelivered{-1};

    // The step keeps a plain pointer to this log, so the log has to live until the run has ended.
    // The tests that use it wait for IsRunning to turn false first.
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

// qWaitFor processes events between its checks, which lets signals and sends from the worker reach
// the window. It gives up with false after ten seconds.
bool WaitFor(const std::function<bool()>& fnDone) {
    return QTest::qWaitFor(fnDone, kRunnerWaitMs);
}

TEST(ServerLinkRunner, RunsTheThreeStepsInOrderAndReachesTheWindow) {
    auto pDelivered = std::make_shared<CDelivered>();
    QObject window;
    auto pLog = std::make_shared<CStepLog>();
    CServerLinkSteps steps;
    steps.m_fnSendStartupReport = [pLog](CServerLinkRun& run) {
        pLog->Record(QStringLiteral("report"))(run);
        // Becomes 1 only if both calls report delivery; when the hold is refused, the second call
        // is not made.
        pLog->nDelivered = run.RequestSyncHold(true) && run.ReportSyncDone() ? 1 : 0;
    };
    steps.m_fnCheckClientVersion = pLog->Record(QStringLiteral("version"));
    // The acknowledgement is set in the last step and read after the run, which shows that the
    // runner keeps it beyond the run's end.
    steps.m_fnSyncCatalogs = [pLog](CServerLinkRun& run) {
        pLog->Record(QStringLiteral("sync"))(run);
        run.RequestQuit();
        run.SetReportAcked();
    };
    CServerLinkRunner runner(steps, {1ms, 1ms});
    Watch(runner, window, pDelivered);

    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(WaitFor([&] { return !runner.IsRunning(); }));

    EXPECT_EQ(pLog->Steps(), QStringList({QStringLiteral("report"), QStringLiteral("version"),
                                          QStringLiteral("sync")}));
    EXPECT_EQ(pLog->nDelivered, 1);
    // The hold with splash and the end of the sync come from the first step, the quit from the
    // third, so the list also proves that order is kept across steps.
    EXPECT_EQ(pDelivered->Messages(), QList<int>({kHoldWithSplash, kSyncDone, kQuit}));
    EXPECT_TRUE(runner.ReportAcked());
}

// With pauses of one hour, a run that ends within the ten seconds of WaitFor can only have been
// woken by Stop. The log then still holds just the first step.
TEST(ServerLinkRunner, StopEndsAPauseAtOnceAndRefusesLaterRuns) {
    auto pLog = std::make_shared<CStepLog>();
    CServerLinkRunner runner({pLog->Record(QStringLiteral("report")),
                              pLog->Record(QStringLiteral("version")),
                              pLog->Record(QStringLiteral("sync"))},
                             {1h, 1h});
    ASSERT_TRUE(runner.Start());
    ASSERT_TRUE(WaitFor([&] { return pLog->Steps().size() == 1; }));
    EXPECT_FALSE(runner.Start()) << "one run at a time";

    runner.Stop();
    EXPECT_TRUE(WaitFor([&] { return !runner.IsRunning(); }));
    EXPECT_EQ(pLog->Steps(), QStringList({QStringLiteral("report")}));
    // The run is over by now, so this refusal comes from Stop and not from the rule of one run at
    // a time.
    EXPECT_FALSE(runner.Start());
}

TEST(ServerLinkRunner, StopCancelsADownloadInProgress) {
    // A server that takes the connection and never answers.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString strUrl = QStringLiteral("http://127.0.0.1:%1/tool.zip").arg(server.serverPort());

    auto pLog = std::make_shared<CStepLog>();
    // Starts as Done, so Cancelled below must come from the download itself.
    auto pOutcome =
        std::make_shared<std::atomic<HttpDownload::Outcome>>(HttpDownload::Outcome::Done);
    CServerLinkSteps steps;
    steps.m_fnSendStartupReport = [pLog, pOutcome, strUrl](CServerLinkRun& run) {
        HttpDownload download;
        // Declared after the download and so destroyed before it, which keeps the captured
        // reference valid for as long as the hook exists.
        CServerLinkRun::CStopHook hook(run, [&download] { download.Cancel(); });
        *pOutcome = download.Run(strUrl, [](QByteArrayView) { return true; }).eOutcome;
        pLog->bEnded = true;
    };
    auto pRunner = std::make_unique<CServerLinkRunner>(steps, CServerLinkPauses{1h, 1h});
    ASSERT_TRUE(pRunner->Start());
    // Waiting for the connection makes sure the download is under way when the runner is
    // destroyed.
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
        bool bRunnerGoes;   // the runner destroyed rather than stopped
        bool bWindowGoes;
    };
    const Case cases[] = {
        {"run's send, runner and window destroyed", false, true, true},
        {"run's send, runner destroyed, window kept", false, true, false},
        {"run's send, runner stopped, window kept", false, false, false},
        {"platform send, window destroyed", true, true, true},
    };
    // The log, the target pointer and the case are captured by value in the step, because the
    // worker may still use them after the runner or the window is gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto pDelivered = std::make_shared<CDelivered>();
        auto pWindow = std::make_unique<CTestWindow>(pDelivered);
        QPointer<QObject> pTarget(pWindow.get());
        auto pLog = std::make_shared<CStepLog>();
        CServerLinkSteps steps;
        steps.m_fnSendStartupReport = [pLog, pTarget, c](CServerLinkRun& run) {
            pLog->bStepEntered = true;
            if (c.bPlatformSend)
                pLog->nResult = SendDeskMessage(pTarget, WM_DESK_QUIT, 0, 1);
            else
                pLog->nResult = run.ReportSyncDone() ? 1 : 0;
            pLog->bEnded = true;
        };
        auto pRunner = std::make_unique<CServerLinkRunner>(steps, CServerLinkPauses{1h, 1h});
        Watch(*pRunner, *pWindow, pDelivered);
        ASSERT_TRUE(pRunner->Start());
        // No events are processed meanwhile, so the send cannot be answered yet.
        while (!pLog->bStepEntered)
            std::this_thread::sleep_for(1ms);
        // The flag is set just before the send, so this short sleep gives the worker time to get
        // into it.
        std::this_thread::sleep_for(20ms);

        if (c.bRunnerGoes)
            pRunner.reset();
        else
            pRunner->Stop();
        if (c.bWindowGoes)
            pWindow.reset();
        // Events are processed again from here on, so a message left in the queue would reach a
        // surviving window now and show in the checks below.
        EXPECT_TRUE(WaitFor([&] { return pLog->bEnded.load(); }));
        EXPECT_EQ(pLog->nResult, 0);
        EXPECT_TRUE(pDelivered->Messages().isEmpty());
        if (pRunner) {
            EXPECT_TRUE(WaitFor([&] { return !pRunner->IsRunning(); }));
        }
    }
}

} // namespace
