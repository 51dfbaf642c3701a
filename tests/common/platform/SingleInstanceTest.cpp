/*
 * Runs the single-instance guard against helper processes and against further objects in this
 * process. Helpers report on standard output: "first" or "second" after their start, then "shown"
 * when asked to show. They meet the test's own SingleInstance objects because the folder and name
 * come from the environment, which the fixture sets before a test body starts. A claim alone does
 * not make show requests count; AcceptShowRequests() has to follow it, and the test needs its
 * event loop to run before the signal arrives.
 */
#include "common/platform/SingleInstance.h"

#include "tests/common/platform/PlatformTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every test has its own runtime folder, which the helper processes inherit.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tempDir.isValid()); }

    void TearDown() override {
        for (const auto& pProcess : m_processes) {
            pProcess->kill();
            pProcess->waitForFinished();
        }
    }

    // The vector holds pointers, so the returned reference stays good when a later call makes the
    // vector grow.
    QProcess& StartHelper(const QString& strWait, bool bAccept) {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *m_processes.back();
        process.start(QStringLiteral(PLATFORM_TEST_HELPER),
                      {QStringLiteral("instance"), strWait, bAccept ? u"1"_s : u"0"_s});
        return process;
    }

    static QString ReadLine(QProcess& process) {
        // The buffer is tested first, because a line that has already arrived would leave
        // waitForReadyRead() waiting for more. On timeout or exit the loop ends and the result may
        // be empty, so the caller's comparison fails instead of hanging.
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    QTemporaryDir m_tempDir;
    // Declared after m_tempDir, whose path this initialiser reads.
    CScopedEnvironment m_runtime{"XDG_RUNTIME_DIR", m_tempDir.path()};
    CScopedEnvironment m_name{"JOVRA_INSTANCE", QStringLiteral("Jovra_test")};
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(SingleInstanceTest, NameComesFromTheEnvironmentWhenSet) {
    EXPECT_EQ(SingleInstance::InstanceName(), u"Jovra_test");
    EXPECT_EQ(SingleInstance().ServerPath(), m_tempDir.filePath(QStringLiteral("Jovra_test")));
    const CScopedEnvironment unset("JOVRA_INSTANCE", QString());
    EXPECT_EQ(SingleInstance::InstanceName(), u"Jovra_desk");
}

TEST_F(SingleInstanceTest, SecondStartAsksTheFirstToShowItselfAndEnds) {
    QProcess& first = StartHelper(QStringLiteral("-"), true);
    ASSERT_EQ(ReadLine(first), u"first");
    QProcess& second = StartHelper(QStringLiteral("-"), true);
    EXPECT_EQ(ReadLine(second), u"second");
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(ReadLine(first), u"shown");

    // The first instance in this process too.
    SingleInstance third;
    EXPECT_FALSE(third.Claim());
    EXPECT_EQ(ReadLine(first), u"shown");
}

TEST_F(SingleInstanceTest, StartsAtTheSameMomentHaveExactlyOneWinner) {
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(StartHelper(QStringLiteral("wait"), false).waitForStarted(10000));
    // All six helpers are running before the first "go" is written, so their start-up times do not
    // decide the race.
    for (const auto& pProcess : m_processes)
        pProcess->write("go\n");
    // No event loop runs here, so the buffered bytes need this call to reach the helpers.
    for (const auto& pProcess : m_processes)
        pProcess->waitForBytesWritten(10000);
    QStringList results;
    for (const auto& pProcess : m_processes)
        results.append(ReadLine(*pProcess));
    EXPECT_EQ(results.count(u"first"_s), 1) << results.join(u' ').toStdString();
    EXPECT_EQ(results.count(u"second"_s), 5) << results.join(u' ').toStdString();
}

TEST_F(SingleInstanceTest, SocketLeftByACrashedInstanceIsTakenOver) {
    QProcess& crashed = StartHelper(QStringLiteral("-"), true);
    ASSERT_EQ(ReadLine(crashed), u"first");
    // kill() gives the helper no chance to clean up, which is what leaves the socket file checked
    // below.
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(10000));
    SingleInstance first;
    ASSERT_TRUE(QFile::exists(first.ServerPath()));

    ASSERT_TRUE(first.Claim());
    first.AcceptShowRequests();
    QSignalSpy shown(&first, &SingleInstance::ShowRequested);
    SingleInstance second;
    EXPECT_FALSE(second.Claim());
    EXPECT_TRUE(shown.wait(10000));
}

TEST_F(SingleInstanceTest, RequestsWhileTheFirstIsInitialisingAreDropped) {
    SingleInstance first;
    ASSERT_TRUE(first.Claim());
    QSignalSpy shown(&first, &SingleInstance::ShowRequested);
    QProcess& early = StartHelper(QStringLiteral("-"), true);
    EXPECT_EQ(ReadLine(early), u"second");
    EXPECT_TRUE(early.waitForFinished(10000));

    // The early helper's request came before this call and must add nothing, so the later claim
    // accounts for the single signal counted below.
    first.AcceptShowRequests();
    SingleInstance later;
    EXPECT_FALSE(later.Claim());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(SingleInstanceTest, EndingTheFirstLetsTheNextStartWin) {
    auto pFirst = std::make_unique<SingleInstance>();
    ASSERT_TRUE(pFirst->Claim());
    pFirst.reset();
    SingleInstance next;
    EXPECT_TRUE(next.Claim());
    // Claiming again while already the first still succeeds.
    EXPECT_TRUE(next.Claim());
}

} // namespace
