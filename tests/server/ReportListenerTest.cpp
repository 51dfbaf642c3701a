#include "server/listen/ReportListener.h"
#include "tests/support/ServerHarness.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Replies as a store gives them: later, from a thread of its own, or too late.
TEST(ReportListenerTest, RepliesFromAnotherThreadGoOutAndOnesTooLateEndTheConnection) {
    std::mutex mutex;
    std::vector<std::thread> repliers;
    std::vector<ReportListener::Reply> held;
    QStringList refusals;
    ListenerSettings settings;
    settings.nLoops = 2;
    settings.nClientTimeoutMs = 300;
    auto pListener = std::make_unique<ReportListener>(
        settings,
        [&](const QByteArray& request, const QString&, ReportListener::Reply reply) {
            std::lock_guard lock(mutex);
            if (request.startsWith("late"))
                held.push_back(std::move(reply));
            else
                repliers.emplace_back([reply = std::move(reply)] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    reply("kept");
                });
        },
        [&](const QString&, const QString& strReason, qsizetype) {
            std::lock_guard lock(mutex);
            refusals << strReason;
        });
    QString strError;
    ASSERT_TRUE(pListener->Start(strError)) << strError.toStdString();

    EXPECT_EQ(RawExchange(pListener->Port(), QByteArray("soon\0\0", 6), false), "kept");
    EXPECT_EQ(RawExchange(pListener->Port(), QByteArray("late\0\0", 6), false), QByteArray());
    EXPECT_EQ(RawExchange(pListener->Port(), QByteArray("late\0\0", 6), false), QByteArray());
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(refusals, QStringList(2, u"request not recorded in time"_s));
        ASSERT_EQ(held.size(), 2u);
    }
    // After its connection has ended, and after the listener has gone.
    held[0]("too late");
    pListener.reset();
    held[1]("too late");
    for (std::thread& replier : repliers)
        replier.join();
}

} // namespace
