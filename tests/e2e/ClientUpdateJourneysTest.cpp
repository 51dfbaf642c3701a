#include "common/ini/ProfileFunctions.h"
#include "tests/e2e/ProgramJourney.h"
#include "tests/support/ClientPackage.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kDesk = u"Jovra_desk"_s;
const QString kUpdater = u"Jv_Update"_s;
const QString kUserConfig = u"usercfg.dat"_s;
const QString kUpdateWork = u".jovra-update"_s;

bool SignatureFetched(const ServerHarness& server) {
    for (const QJsonObject& line : RequestLines(server, u"file"_s)) {
        if (line.value(u"path"_s).toString().endsWith(u".minisig"_s) &&
            line.value(u"status"_s).toInt() == 200)
            return true;
    }
    return false;
}

// The program file the process runs, with " (deleted)" after it when it was replaced since.
QString RunningProgramFile(qint64 nPid) {
    return QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(nPid));
}

// Whether the run after the nth version check went on to the catalog, which a hand-over ends.
bool CatalogAskedAfterVersionCheck(const ServerHarness& server, int nCheck) {
    int nChecks = 0;
    for (const QJsonObject& line : server.LogLines(u"request"_s)) {
        const QString strRequest = line.value(u"request"_s).toString();
        if (strRequest == u"version")
            ++nChecks;
        else if (strRequest == u"catalog" && nChecks == nCheck)
            return true;
    }
    return false;
}

// The installed client 1.0.0 with the real desktop and updater meets client 2.0.0: its desktop, its
// notes and a new file.
class ClientUpdateJourneyTest : public ProgramJourneyTest {
protected:
    void SetUp() override {
        ProgramJourneyTest::SetUp();
        ASSERT_TRUE(InstallClientOne(m_folder));
        m_baDesktop = m_folder.Read(kDesk);
        ASSERT_FALSE(m_baDesktop.isEmpty());
        for (const QString& strPath : TreeBelow(m_folder.AppDir())) {
            if (strPath != kUserConfig && QFileInfo(m_folder.FilePath(strPath)).isFile())
                m_installed.insert(strPath, m_folder.Read(strPath));
        }
    }

    static QList<FixtureEntry> ClientTwo(const QByteArray& baDesktop) {
        return {UnixEntry("Jovra_desk", baDesktop, 0100755),
                UnixEntry("readme.txt", "2.0", 0100644),
                UnixEntry("marker.txt", "client 2.0.0", 0100644)};
    }

    // The real desktop, told apart from that of 1.0.0 by bytes after its end.
    QByteArray NewDesktop() const { return m_baDesktop + "\nclient 2.0.0"; }

    bool UpdateWithoutAsking() const {
        return WriteProfileString(m_folder.FilePath(kUserConfig), u"system"_s, u"autoupdate"_s,
                                  u"1"_s);
    }

    bool NamePackageKey(const QByteArray& baKeyLine) const {
        return !baKeyLine.isEmpty() &&
               m_folder.Write(u"jovra.ini"_s, m_folder.Read(u"jovra.ini"_s) +
                                                  "[security]\npackage_key=" + baKeyLine + '\n');
    }

    // jovra-server announcing client 2.0.0 and signing it with a key pair made in keys, and a
    // program directory that names the public key and updates without asking.
    bool StartSignedClientTwo(ServerHarness& server, const QTemporaryDir& keys) const {
        const QByteArray baKeyLine = MakeSigningKeys(keys.path());
        server.SetSignKey(keys.filePath(u"jovra.key"_s));
        AnnounceClientTwo(server.Catalog(), PackageBytes(ClientTwo(NewDesktop())));
        return server.Start() && WriteDeskSettings(m_folder, server.ReportPort()) &&
               NamePackageKey(baKeyLine) && UpdateWithoutAsking();
    }

    QString Version(const QString& strKey) const {
        return Value(kUserConfig, u"jovraver"_s, strKey);
    }

    // A desktop of the directory other than the process nPid.
    qint64 DesktopOtherThan(qint64 nPid) const {
        const qint64 nRunning = m_launch.RunningPid(kDesk);
        return nRunning > 0 && nRunning != nPid ? nRunning : -1;
    }

    // Client 1.0.0 as it was installed, nothing of 2.0.0 and nothing left of an update.
    void ExpectClientOne() const {
        for (auto it = m_installed.cbegin(); it != m_installed.cend(); ++it)
            EXPECT_EQ(m_folder.Read(it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(m_folder.Exists(u"marker.txt"_s));
        EXPECT_FALSE(m_folder.Exists(kUpdateWork));
        EXPECT_EQ(Version(u"version"_s), u"1.0.0");
        EXPECT_EQ(Version(u"sertime"_s), u"1700000100");
    }

    QByteArray m_baDesktop;
    QMap<QString, QByteArray> m_installed;
};

// jovra-server signs the package with its key and jovra.ini names the public one: the updater
// fetches the signature, installs 2.0.0 and its desktop confirms its start.
TEST_F(ClientUpdateJourneyTest, ASignedClientIsInstalledAndItsDesktopKeepsRunning) {
    QTemporaryDir keys;
    ServerHarness server;
    ASSERT_TRUE(StartSignedClientTwo(server, keys));

    QProcess& desktop = m_launch.Start(kDesk);
    const qint64 nOldPid = desktop.processId();
    ASSERT_TRUE(desktop.waitForFinished(kProgramWaitMs));
    // The updater commits and ends once the new desktop has confirmed its start.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return DesktopOtherThan(nOldPid) > 0 && m_launch.RunningPid(kUpdater) < 0 &&
                   !m_folder.Exists(kUpdateWork);
        },
        kRetryWaitMs));
    const qint64 nNewPid = DesktopOtherThan(nOldPid);
    EXPECT_TRUE(SignatureFetched(server));
    EXPECT_EQ(m_folder.Read(kDesk), NewDesktop());
    EXPECT_EQ(m_folder.Read(u"readme.txt"_s), "2.0");
    EXPECT_EQ(m_folder.Read(u"marker.txt"_s), "client 2.0.0");
    EXPECT_FALSE(m_folder.Exists(u"update.ini"_s));
    EXPECT_EQ(Version(u"version"_s), u"2.0.0");
    EXPECT_EQ(Version(u"sertime"_s), u"1800000000");
    // The new desktop's run goes on to the catalog while its upgrade report waits for the user.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return CatalogAskedAfterVersionCheck(server, 2); }, kRetryWaitMs));
    EXPECT_TRUE(SecondStartEnds());
    EXPECT_EQ(m_launch.RunningPid(kDesk), nNewPid);
}

// After jovra-server has signed the package, another one takes its place, as sound an archive but
// with one file changed. The updater, which has ended the desktop, refuses it; once the publisher
// withdraws the client, a desktop of 1.0.0 starts again and ends the waiting updater.
TEST_F(ClientUpdateJourneyTest, ATamperedClientIsRefusedAndTheInstallationStaysAsItWas) {
    QTemporaryDir keys;
    ServerHarness server;
    ASSERT_TRUE(StartSignedClientTwo(server, keys));
    QList<FixtureEntry> tampered = ClientTwo(NewDesktop());
    tampered.last().data = "client 2.0.1";
    server.Catalog().Write(u"files/"_s + ClientTwoPackage(), PackageBytes(tampered));

    QProcess& desktop = m_launch.Start(kDesk);
    ASSERT_TRUE(desktop.waitForFinished(kProgramWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Version(u"failedsertime"_s) == u"1800000000"_s; },
                                kProgramWaitMs));
    EXPECT_TRUE(SignatureFetched(server));
    // A refused update leaves the updater's window open with its message.
    EXPECT_GT(m_launch.RunningPid(kUpdater), 0);

    QFile::remove(server.Catalog().Path() + u"/client.json"_s);
    QProcess& again = m_launch.Start(kDesk);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return m_launch.RunningPid(kUpdater) < 0 &&
                   RequestLines(server, u"version"_s).size() == 2;
        },
        kProgramWaitMs));
    EXPECT_TRUE(SecondStartEnds());
    EXPECT_EQ(again.state(), QProcess::Running);
    ExpectClientOne();
}

// Client 2.0.0's desktop ends at once: the updater brings 1.0.0 back and starts its desktop,
// whose automatic version check then leaves the failed client alone.
TEST_F(ClientUpdateJourneyTest, AClientWhoseDesktopEndsAtOnceIsRolledBackAndNotOfferedAgain) {
    ServerHarness server;
    AnnounceClientTwo(server.Catalog(), PackageBytes(ClientTwo("#!/bin/sh\nexit 1\n")));
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(WriteDeskSettings(m_folder, server.ReportPort()));
    ASSERT_TRUE(UpdateWithoutAsking());

    QProcess& desktop = m_launch.Start(kDesk);
    const qint64 nOldPid = desktop.processId();
    ASSERT_TRUE(desktop.waitForFinished(kProgramWaitMs));
    // The desktop of 1.0.0 ends the updater waiting with its message, and its run goes on from
    // the version check to the catalog.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return DesktopOtherThan(nOldPid) > 0 && m_launch.RunningPid(kUpdater) < 0 &&
                   CatalogAskedAfterVersionCheck(server, 2);
        },
        kRetryWaitMs));
    const qint64 nBackPid = DesktopOtherThan(nOldPid);
    ExpectClientOne();
    EXPECT_EQ(Version(u"failedsertime"_s), u"1800000000");
    EXPECT_EQ(Version(u"old"_s), u"0");
    EXPECT_FALSE(m_folder.Exists(u"update.ini"_s));
    EXPECT_TRUE(SecondStartEnds());
    EXPECT_EQ(m_launch.RunningPid(kDesk), nBackPid);
    EXPECT_EQ(RequestLines(server, u"version"_s).size(), 2);
}

// Jv_Update, started with the program directory as the desktop starts it, is killed before one
// step of its swap: the first file's backup, the first file's move, the second file's move (the
// new desktop in place beside the old notes) and the last step. The desktop started next runs
// client 1.0.0, whole.
class KilledUpdaterJourneyTest : public ClientUpdateJourneyTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(KilledUpdaterJourneyTest, TheNextStartRunsOneWholeVersion) {
    ServerHarness server;
    server.Catalog().Write(u"files/"_s + ClientTwoPackage(), PackageBytes(ClientTwo(NewDesktop())));
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(WriteDeskSettings(m_folder, server.ReportPort()));
    // As the desktop's hand-over leaves them.
    ASSERT_TRUE(m_folder.Write(u"update.ini"_s,
                               "[jovraver]\nversion=2.0.0\nsertime=1800000000\nclientadd=http://"
                               "127.0.0.1:" +
                                   QByteArray::number(server.HttpPort()) + "/files/" +
                                   ClientTwoPackage().toUtf8() + '\n'));
    ASSERT_TRUE(m_folder.Write(kUserConfig, "[jovraver]\nversion=1.0.0\nsertime=1700000100\n"
                                            "oldversion=1.0.0\noldsertime=1700000100\nold=1\n"));

    m_launch.SetVariable(u"JOVRA_UPDATE_KILL_AT_SWAP_STEP"_s, QString::number(GetParam()));
    QProcess& updater = m_launch.Start(kUpdater, {m_folder.AppDir()});
    ASSERT_TRUE(updater.waitForFinished(kProgramWaitMs));
    ASSERT_EQ(updater.exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(m_folder.Exists(kUpdateWork));

    QProcess& desktop = m_launch.Start(kDesk);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RequestLines(server, u"startup"_s).size() == 1; },
                                kProgramWaitMs));
    EXPECT_TRUE(SecondStartEnds());
    EXPECT_EQ(desktop.state(), QProcess::Running);
    // A desktop of 2.0.0 that undid the swap has started again as the one of 1.0.0.
    EXPECT_EQ(RunningProgramFile(desktop.processId()).toStdString(),
              m_folder.FilePath(kDesk).toStdString());
    ExpectClientOne();
}

// Steps: two for each replaced file (Jovra_desk, readme.txt), one for the new marker.txt, one last.
INSTANTIATE_TEST_SUITE_P(SwapSteps, KilledUpdaterJourneyTest, ::testing::Values(0, 1, 3, 5));

} // namespace
