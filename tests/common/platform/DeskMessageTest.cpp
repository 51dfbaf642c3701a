/*
 * Exercises messages to a QObject that are either sent, with the caller waiting for a result, or
 * posted for later delivery. A recording receiver logs each delivery with its thread and returns a
 * number built from the arguments. The tests run on the UI thread and process its events
 * themselves, which is what lets posted messages and sends from a worker thread get through.
 * Targets that vanish before or during a call are covered as well.
 */
#include "common/platform/DeskMessage.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Equality includes the thread, so a delivery with the right values on the wrong thread still
// fails the comparison.
struct CDelivery {
    int nMessage;
    qintptr wParam;
    qintptr lParam;
    QThread* pThread;
    bool operator==(const CDelivery&) const = default;
};

// Records into a log that outlives it, so deliveries to a destroyed receiver would show.
class CRecordingReceiver : public QObject, public CDeskMessageReceiver {
public:
    explicit CRecordingReceiver(QList<CDelivery>& log) : m_log(log) {}

    qintptr OnDeskMessage(int nMessage, qintptr wParam, qintptr lParam) override {
        m_log.append({nMessage, wParam, lParam, QThread::currentThread()});
        // Gives each argument its own weight so that the result shows whether all three arrived:
        // 1234, 2, 3 gives 1234 + 20 + 300 = 1554.
        return nMessage + wParam * 10 + lParam * 100;
    }

protected:
    bool event(QEvent* pEvent) override {
        // Events that are not desk messages must still reach QObject, which handles deferred
        // deletion and queued calls there.
        return DispatchDeskMessage(pEvent, this) || QObject::event(pEvent);
    }

private:
    QList<CDelivery>& m_log;
};

QThread* UiThread() {
    return QCoreApplication::instance()->thread();
}

TEST(DeskMessage, SendOnTheUiThreadRunsTheHandlerAtOnce) {
    QList<CDelivery> log;
    CRecordingReceiver receiver(log);
    EXPECT_EQ(SendDeskMessage(&receiver, 1234, 2, 3), 1234 + 20 + 300);
    EXPECT_EQ(log, (QList<CDelivery>{{1234, 2, 3, UiThread()}}));

    // An object that is not a message receiver is a valid target, but yields 0.
    QObject plain;
    EXPECT_EQ(SendDeskMessage(&plain, 1234, 2, 3), 0);
}

TEST(DeskMessage, PostArrivesLaterAndInOrder) {
    QList<CDelivery> log;
    CRecordingReceiver receiver(log);
    EXPECT_TRUE(PostDeskMessage(&receiver, 1256));
    EXPECT_TRUE(PostDeskMessage(&receiver, 1244, 0, 7));
    // Posting does not call the handler directly, even on the receiver's own thread.
    EXPECT_TRUE(log.isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(log, (QList<CDelivery>{{1256, 0, 0, UiThread()}, {1244, 0, 7, UiThread()}}));
}

TEST(DeskMessage, TargetThatIsGoneGetsNothing) {
    QList<CDelivery> log;
    auto* pReceiver = new CRecordingReceiver(log);
    const QPointer<QObject> pTarget(pReceiver);
    EXPECT_TRUE(PostDeskMessage(pTarget, 1256));
    // Deleting a QObject discards its pending events and clears the QPointer, so the accepted post
    // is dropped and the later calls see a null target.
    delete pReceiver;
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(SendDeskMessage(pTarget, 1244), 0);
    EXPECT_FALSE(PostDeskMessage(pTarget, 1256));
    EXPECT_EQ(SendDeskMessage(nullptr, 1244), 0);
    EXPECT_TRUE(log.isEmpty());
}

TEST(DeskMessage, WorkerSendWaitsForTheUiThreadAndPostIsDeliveredThere) {
    QList<CDelivery> log;
    CRecordingReceiver receiver(log);
    const QPointer<QObject> pTarget(&receiver);
    std::atomic<bool> bDone = false;
    // The two plain results need no atomics because they are read after join(). Their starting
    // values differ from the expected ones, so a call that never ran would be noticed.
    qintptr nResult = -1;
    bool bPosted = false;
    std::thread worker([&] {
        bPosted = PostDeskMessage(pTarget, 1256, 1, 0);
        nResult = SendDeskMessage(pTarget, 1241, 0, 5);
        bDone = true;
    });
    // Waiting this way processes events, which the worker's send depends on. Joining first would
    // block both threads for good.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bDone.load(); }, 10000));
    worker.join();
    EXPECT_TRUE(bPosted);
    EXPECT_EQ(nResult, 1241 + 500);
    // The earlier post comes first, so a send does not overtake messages already queued by the
    // same thread.
    EXPECT_EQ(log, (QList<CDelivery>{{1256, 1, 0, UiThread()}, {1241, 0, 5, UiThread()}}));
}

TEST(DeskMessage, WorkerSendToATargetDestroyedWhileItWaitsGivesZero) {
    QList<CDelivery> log;
    auto* pReceiver = new CRecordingReceiver(log);
    const QPointer<QObject> pTarget(pReceiver);
    std::atomic<bool> bSending = false;
    std::atomic<bool> bDone = false;
    qintptr nResult = -1;
    std::thread worker([&] {
        bSending = true;
        nResult = SendDeskMessage(pTarget, 1244);
        bDone = true;
    });
    // The UI thread handles no events here, so the send is still waiting when the target goes.
    while (!bSending)
        QThread::yieldCurrentThread();
    // The flag rises just before the call and not inside it, so the pause gives the worker time to
    // get into the send.
    QThread::msleep(50);
    delete pReceiver;
    EXPECT_TRUE(QTest::qWaitFor([&] { return bDone.load(); }, 10000));
    worker.join();
    EXPECT_EQ(nResult, 0);
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
