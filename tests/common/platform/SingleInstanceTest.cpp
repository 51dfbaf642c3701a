#include "common/platform/SingleInstance.h"

#include "common/platform/RuntimeFolder.h"

#include "tests/common/platform/PlatformTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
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

bool IsPrivate(const QString& strFolder) {
    struct stat info {};
    return lstat(QFile::encodeName(strFolder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 0777) == 0700;
}

// Without a usable XDG_RUNTIME_DIR the socket and its lock never go to a fixed name in a shared
// folder: into jovra-runtime of the user's cache folder, and when someone has taken that, into a
// folder of a name nobody could take first.
TEST_F(SingleInstanceTest, WithoutAUsableRuntimeFolderTheInstanceLivesInAPrivateOne) {
    QTemporaryDir home;
    const CScopedEnvironment homeVariable("HOME", home.path());
    const CScopedEnvironment cache("XDG_CACHE_HOME", QString());
    const QString strOpen = home.filePath(u"open"_s);
    ASSERT_TRUE(QDir().mkpath(strOpen));
    ASSERT_TRUE(QFile::setPermissions(strOpen, QFileDevice::Permissions(0x7777)));
    ASSERT_TRUE(QFile::link(m_tempDir.path(), home.filePath(u"link"_s)));
    const QString strPrivate = home.filePath(u".cache/jovra-runtime"_s);
    for (const QString& strRuntime :
         {QString(), strOpen, home.filePath(u"link"_s), u"relative"_s, home.filePath(u"none"_s)}) {
        SCOPED_TRACE(strRuntime.toStdString());
        const CScopedEnvironment runtime("XDG_RUNTIME_DIR", strRuntime);
        EXPECT_EQ(UserRuntimeFolder(), strPrivate);
        EXPECT_TRUE(IsPrivate(strPrivate));
        SingleInstance instance;
        EXPECT_EQ(instance.ServerPath(), strPrivate + u"/Jovra_test"_s);
        EXPECT_TRUE(instance.Claim());
    }

    // Taken by someone else, or left open to everyone, or no folder at all.
    const CScopedEnvironment runtime("XDG_RUNTIME_DIR", QString());
    ASSERT_TRUE(QDir(strPrivate).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(strPrivate));
    ASSERT_TRUE(QFile::setPermissions(strPrivate, QFileDevice::Permissions(0x7777)));
    if (geteuid() == 0) {
        ASSERT_EQ(chown(QFile::encodeName(strPrivate).constData(), 65534, 65534), 0);
    }
    const QString strUnique = UserRuntimeFolder();
    EXPECT_NE(strUnique, strPrivate);
    EXPECT_TRUE(IsPrivate(strUnique)) << strUnique.toStdString();
    EXPECT_NE(QDir::cleanPath(QFileInfo(strUnique).path()), strPrivate);
    ASSERT_TRUE(QDir(strPrivate).removeRecursively());
    ASSERT_TRUE(QFile(strPrivate).open(QIODevice::WriteOnly));
    EXPECT_EQ(UserRuntimeFolder(), strUnique);
    {
        SingleInstance instance;
        EXPECT_TRUE(instance.Claim());
        EXPECT_TRUE(QFileInfo::exists(strUnique + u"/Jovra_test.lock"_s));
    }
    QDir(strUnique).removeRecursively();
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
