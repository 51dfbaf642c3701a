#include "common/task/Task.h"
#include "common/task/TaskRun.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 10000;

// What a worker saw of its own calls; shared with it, since it may outlive the test's task.
struct CWorkerLog {
    std::atomic<bool> bWaiting{false};
    std::atomic<bool> bEnded{false};
    std::atomic<bool> bSendDelivered{true};
};

// What a watcher on the UI thread saw.
struct CWatcher {
    explicit CWatcher(CTask& task) {
        QObject::connect(&task, &CTask::StatusChanged, &context,
                         [this](const QString& strText) { seen << strText; });
        QObject::connect(&task, &CTask::ProgressChanged, &context,
                         [this](qint64 nDone, qint64 nTotal) {
                             seen << QStringLiteral("%1/%2").arg(nDone).arg(nTotal);
                         });
        QObject::connect(&task, &CTask::finished, &context, [this](const CTaskResult& result) {
            bFinishedOnUiThread = QThread::currentThread() == qApp->thread();
            results << result;
        });
    }

    QObject context;
    QStringList seen;
    QList<CTaskResult> results;
    bool bFinishedOnUiThread = false;
};

TEST(Task, WatchersSeeStatusProgressAndOneFinishedInOrderOnTheUiThread) {
    CTask task;
    CWatcher watcher(task);
    ASSERT_TRUE(task.Start([](CTaskRun& run) {
        run.SetStatus(QStringLiteral("first"));
        for (qint64 n = 1; n <= 100; ++n)
            run.SetProgress(n, 100);
        run.Send([](CTask& task) { emit task.StatusChanged(QStringLiteral("sent")); });
        return CTaskResult::Failed(QStringLiteral("broken"));
    }));
    EXPECT_FALSE(task.Start([](CTaskRun&) { return CTaskResult{}; })) << "one run at a time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !task.IsRunning(); }, kWaitMs));
    QTest::qWait(0);

    ASSERT_GE(watcher.seen.size(), 3);
    EXPECT_EQ(watcher.seen.first(), QStringLiteral("first"));
    // Progress while the UI thread was busy shows as its newest figures.
    EXPECT_EQ(watcher.seen.mid(watcher.seen.size() - 2),
              (QStringList{QStringLiteral("100/100"), QStringLiteral("sent")}));
    ASSERT_EQ(watcher.results.size(), 1);
    EXPECT_EQ(watcher.results[0].eOutcome, CTaskResult::Outcome::Failed);
    EXPECT_EQ(watcher.results[0].strFailure, QStringLiteral("broken"));
    EXPECT_TRUE(watcher.bFinishedOnUiThread);
}

// The worker waits in a send that the UI thread has not handled yet when the run ends; it must be
// let go without the call reaching anyone, and finished() comes once, after the cancel too.
TEST(Task, EndingTheRunWhileItsWorkerWaitsLetsTheWorkerGoUndelivered) {
    for (const bool bTaskDeleted : {false, true}) {
        SCOPED_TRACE(bTaskDeleted ? "task deleted" : "task cancelled");
        auto pTask = std::make_unique<CTask>();
        CWatcher watcher(*pTask);
        auto pLog = std::make_shared<CWorkerLog>();
        ASSERT_TRUE(pTask->Start([pLog](CTaskRun& run) {
            pLog->bWaiting = true;
            pLog->bSendDelivered = run.Send([](CTask& task) { emit task.StatusChanged({}); });
            run.SetStatus(QStringLiteral("after the end"));
            const bool bPaused = run.Pause(1h);
            pLog->bEnded = true;
            return bPaused ? CTaskResult{} : CTaskResult::Cancelled();
        }));
        // No events are handled meanwhile, so the send cannot be answered yet.
        while (!pLog->bWaiting)
            QThread::msleep(1);
        QThread::msleep(20);

        if (bTaskDeleted)
            pTask.reset();
        else
            pTask->Cancel();
        EXPECT_TRUE(QTest::qWaitFor([&] { return pLog->bEnded.load(); }, kWaitMs));
        EXPECT_FALSE(pLog->bSendDelivered);
        QTest::qWait(20);
        EXPECT_TRUE(watcher.seen.isEmpty());
        if (bTaskDeleted) {
            EXPECT_TRUE(watcher.results.isEmpty());
            continue;
        }
        EXPECT_TRUE(pTask->IsCancelled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pTask->IsRunning(); }, kWaitMs));
        ASSERT_EQ(watcher.results.size(), 1);
        EXPECT_EQ(watcher.results[0].eOutcome, CTaskResult::Outcome::Cancelled);
        EXPECT_TRUE(watcher.bFinishedOnUiThread);
    }
}

// Stop() handles events while it waits, so a worker that needs the UI thread before it can end
// does end.
TEST(Task, StopWaitsForTheWorkerWhileTheUiThreadKeepsWorking) {
    CTask task;
    CWatcher watcher(task);
    auto pLog = std::make_shared<CWorkerLog>();
    ASSERT_TRUE(task.Start([pLog](CTaskRun& run) {
        pLog->bWaiting = true;
        run.Pause(1h);
        // As a message box shown for the worker would.
        bool bAnswered = false;
        QMetaObject::invokeMethod(
            qApp, [&] { bAnswered = true; }, Qt::BlockingQueuedConnection);
        pLog->bEnded = bAnswered;
        return CTaskResult::Cancelled();
    }));
    while (!pLog->bWaiting)
        QThread::msleep(1);

    task.Stop();
    EXPECT_TRUE(pLog->bEnded);
    EXPECT_FALSE(task.IsRunning());
    ASSERT_EQ(watcher.results.size(), 1);
    EXPECT_EQ(watcher.results[0].eOutcome, CTaskResult::Outcome::Cancelled);
}

} // namespace
