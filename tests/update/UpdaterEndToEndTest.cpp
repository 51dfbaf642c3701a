#include "common/net/ReportConnection.h"
#include "common/platform/ProcessControl.h"
#include "desk/serverlink/ClientVersionCheck.h"
#include "desk/settings/UpdateDescriptor.h"
#include "tests/support/ClientPackage.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/StandIn.h"
#include "tests/support/XvfbDisplay.h"
#include "tests/support/ZipFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray ProgramBytes(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Only an updater run from this folder counts; the result is negative when there is none, which
// the wait further down relies on.
qint64 RunningUpdater(const ProgramDir& folder) {
    return FindProcessByName(u"Jv_Update"_s, folder.AppDir(), Qt::CaseSensitive);
}

QByteArray UpdaterBytes() {
    return ProgramBytes(QStringLiteral(JV_UPDATE_PROGRAM));
}

// The automatic version check of the installed desktop against the server at nPort, its question
// answered with OK; how often it ended the desktop to hand over to the updater.
int CheckThroughTheDesktop(const ProgramDir& folder, quint16 nPort) {
    ScriptedUserPrompts prompts;
    prompts.QueueAnswer(PromptAnswer::Ok);
    int nQuits = 0;
    CVersionCheckContext context;
    context.m_strAppDir = folder.AppDir();
    context.m_pPrompts = &prompts;
    context.m_fnQuitDesktop = [&] { ++nQuits; };
    ReportServerSettings settings;
    settings.nPort = nPort;
    ReportConnection connection(settings);
    CClientVersionCheck(context, connection).CheckClientVersion(VersionCheckMode::Automatic);
    return nQuits;
}

// The version check of the installed desktop meets the server at nPort, which announces a client,
// and hands over to the real updater; true once that updater has refused the client of sertime
// strSerTime, its window standing with the refusal, which then is closed.
bool RefusedThroughTheDesktop(const ProgramDir& folder, quint16 nPort, const QString& strSerTime) {
    const bool bRefused = CheckThroughTheDesktop(folder, nPort) == 1 &&
                          WaitUntil(
                              [&] {
                                  return folder.Value(u"usercfg.dat"_s, u"jovraver"_s,
                                                      u"failedsertime"_s) == strSerTime;
                              },
                              60000);
    if (const qint64 nPid = RunningUpdater(folder); nPid > 0)
        TerminateProcess(nPid);
    return bRefused && WaitUntil([&] { return RunningUpdater(folder) < 0; });
}

// jovra-server announces client 2.0.0 in package; the desktop of 1.0.0 runs, its version check
// hands over to the real updater, which replaces the installation and starts the new desktop. The
// programs of 1.0.0 may be run by their owner only.
void UpdateThroughTheDesktop(const ProgramDir& folder, const QByteArray& package) {
    ServerHarness server;
    AnnounceClientTwo(server.Catalog(), package);
    ASSERT_TRUE(server.Start());

    ASSERT_TRUE(InstallClientOne(folder));
    const QByteArray updater = UpdaterBytes();
    ASSERT_TRUE(folder.Write(u"Jv_Update"_s, updater));
    ASSERT_TRUE(QFile::setPermissions(folder.FilePath(u"Jv_Update"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(InstallStandIn(folder, u"Jovra_desk"_s, "\nbuild 1.0"));

    // The running desktop of 1.0, told apart from the new one by its argument.
    QProcess desktop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"JOVRA_STAND_IN_WAIT"_s, u"1"_s);
    desktop.setProcessEnvironment(environment);
    desktop.start(folder.FilePath(u"Jovra_desk"_s), {u"1.0"_s});
    ASSERT_TRUE(desktop.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return !StandInStarts(folder, u"Jovra_desk"_s).isEmpty(); }));

    ASSERT_EQ(CheckThroughTheDesktop(folder, server.ReportPort()), 1);

    const bool bUpdated = WaitUntil(
        [&] {
            return StandInStarts(folder, u"Jovra_desk"_s).size() == 2 && RunningUpdater(folder) < 0;
        },
        60000);
    if (const qint64 nPid = RunningUpdater(folder); nPid > 0)
        TerminateProcess(nPid);
    ASSERT_TRUE(bUpdated);

    // Ended by the updater; on its own it would have waited for two minutes.
    EXPECT_TRUE(WaitUntil([&] { return desktop.state() == QProcess::NotRunning; }));
    EXPECT_EQ(desktop.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(StandInStarts(folder, u"Jovra_desk"_s), (QList<QStringList>{{u"1.0"_s}, {}}));
    EXPECT_EQ(folder.Read(u"Jovra_desk"_s), StandInBytes());
    EXPECT_EQ(folder.Read(u"readme.txt"_s), "2.0");
    EXPECT_EQ(folder.Read(u"data/notes.txt"_s), "new in 2.0");
    EXPECT_EQ(folder.Read(u"Jv_Update"_s), updater);
    EXPECT_FALSE(folder.Exists(u"JovraClient-2.0.0.zip"_s));
    EXPECT_FALSE(folder.Exists(u".jovra-update/download"_s));
    EXPECT_FALSE(folder.Exists(u"update.ini"_s));

    auto strVersionKey = [&](const QString& strKey) {
        return folder.Value(u"usercfg.dat"_s, u"jovraver"_s, strKey);
    };
    EXPECT_EQ(strVersionKey(u"version"_s), u"2.0.0"_s);
    EXPECT_EQ(strVersionKey(u"sertime"_s), u"1800000000"_s);
    EXPECT_EQ(strVersionKey(u"oldversion"_s), u"1.0.0"_s);
    EXPECT_EQ(strVersionKey(u"oldsertime"_s), u"1700000100"_s);
    EXPECT_EQ(strVersionKey(u"old"_s), u"1"_s);
}

TEST(UpdaterEndToEndTest, TheDesktopHandsOverAndTheUpdaterReplacesTheInstallation) {
    ProgramDir folder;
    ASSERT_NO_FATAL_FAILURE(UpdateThroughTheDesktop(folder, ClientPackageBytes()));
}

// Its entries carry no Unix modes: the programs keep the bits of those they replace.
TEST(UpdaterEndToEndTest, BothProgramsOfAPackageMadeOnWindowsStayExecutable) {
    ProgramDir folder;
    // A failed ASSERT inside the helper only leaves the helper; the macro ends the test too, so
    // the modes of a half-finished update are not checked.
    ASSERT_NO_FATAL_FAILURE(
        UpdateThroughTheDesktop(folder, WindowsClientPackageBytes(UpdaterBytes())));
    // Read, write and execute for the owner are 0400 + 0200 + 0100 = 0700, the mode the old
    // updater was given during the setup.
    EXPECT_EQ(folder.Mode(u"Jovra_desk"_s), 0700);
    EXPECT_EQ(folder.Mode(u"Jv_Update"_s), 0700);
}

// The real updater under Xvfb, its window closed (Esc, as its close box) once it has begun to
// unpack a client that takes a while to unpack and swap in: it ends, leaving client 1.0.0 whole
// with its version, update.ini for the next try and no desktop started.
TEST(UpdaterEndToEndTest, ClosingTheWindowWhileItUnpacksOrSwapsKeepsTheOldClientAndEnds) {
    const XvfbDisplay xvfb;
    if (xvfb.Display().isEmpty())
        GTEST_SKIP() << "Xvfb did not start";
    QList<FixtureEntry> entries = ClientEntries();
    entries << UnixEntry("data/big.bin", QByteArray(8 << 20, '\0'), 0100644);
    for (int i = 0; i < 300; ++i)
        entries << UnixEntry("data/many/" + QByteArray::number(i), "2.0", 0100644);
    ServerHarness server;
    AnnounceClientTwo(server.Catalog(), PackageBytes(entries));
    ASSERT_TRUE(server.Start());
    ProgramDir folder;
    ASSERT_TRUE(InstallClientOne(folder));
    ASSERT_TRUE(folder.Write(u"Jv_Update"_s, UpdaterBytes()));
    ASSERT_TRUE(QFile::setPermissions(folder.FilePath(u"Jv_Update"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(InstallStandIn(folder, u"Jovra_desk"_s, "\nbuild 1.0"));
    ASSERT_TRUE(WriteUpdateDescriptor(
        folder.AppDir(), {u"2.0.0"_s, u"1800000000"_s,
                          server.Server().PublicBase() + u"/files/"_s + ClientTwoPackage()}));

    QProcess updater;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"DISPLAY"_s, xvfb.Display());
    updater.setProcessEnvironment(environment);
    updater.setProcessChannelMode(QProcess::ForwardedChannels);
    updater.start(folder.FilePath(u"Jv_Update"_s));
    ASSERT_TRUE(WaitUntil([&] { return folder.Exists(u".jovra-update/staging"_s); }, 30000));
    const QString strWindow = xvfb.XDoTool({u"search"_s, u"--name"_s, u"^Update$"_s});
    ASSERT_FALSE(strWindow.isEmpty());
    xvfb.XDoTool({u"windowfocus"_s, u"--sync"_s, strWindow});
    xvfb.XDoTool({u"key"_s, u"Escape"_s});

    ASSERT_TRUE(updater.waitForFinished(30000));
    EXPECT_EQ(folder.Value(u"usercfg.dat"_s, u"jovraver"_s, u"version"_s), u"1.0.0"_s);
    EXPECT_EQ(folder.Value(u"usercfg.dat"_s, u"jovraver"_s, u"sertime"_s), u"1700000100"_s);
    EXPECT_EQ(folder.Read(u"readme.txt"_s), "1.0");
    EXPECT_FALSE(folder.Exists(u"data/notes.txt"_s));
    EXPECT_FALSE(folder.Exists(u"data/big.bin"_s));
    EXPECT_FALSE(folder.Exists(u"data/many"_s));
    EXPECT_FALSE(folder.Exists(u".jovra-update/staging"_s));
    EXPECT_FALSE(folder.Exists(u".jovra-update/journal"_s));
    EXPECT_TRUE(folder.Exists(u"update.ini"_s));
    EXPECT_TRUE(StandInStarts(folder, u"Jovra_desk"_s).isEmpty());
}

// A peer announces a client whose package address ends in /jovra.ini, then an unsigned client.
// jovra.ini names the publisher's key: the download is saved under the updater's own name and
// refused, jovra.ini and its key stay, and so the unsigned client is refused too. Nothing of the
// installation changes but the note of the refused offers.
TEST(UpdaterEndToEndTest, AnAddressEndingInJovraIniReplacesNothingAndTheKeyHolds) {
    QTemporaryDir keys;
    const QByteArray keyLine = MakeSigningKeys(keys.path());
    ASSERT_FALSE(keyLine.isEmpty());
    ServerHarness server;
    server.Catalog().Write(u"files/packages/jovra.ini"_s, "[security]\npackage_key=\n");
    server.Catalog().Write(u"files/"_s + ClientTwoPackage(), ClientPackageBytes());
    server.Catalog().SetClient({{u"version"_s, u"2.0.0"_s},
                                {u"sertime"_s, 1800000000},
                                {u"package"_s, u"packages/jovra.ini"_s}});
    ASSERT_TRUE(server.Start());

    ProgramDir folder;
    ASSERT_TRUE(InstallClientOne(folder));
    ASSERT_TRUE(folder.Write(u"Jv_Update"_s, UpdaterBytes()));
    ASSERT_TRUE(QFile::setPermissions(folder.FilePath(u"Jv_Update"_s),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(InstallStandIn(folder, u"Jovra_desk"_s, "\nbuild 1.0"));
    ASSERT_TRUE(folder.Write(u"jovra.ini"_s, "[security]\npackage_key=" + keyLine + '\n'));
    // But for usercfg.dat and update.ini (left for the next try), with their locks.
    const auto installation = [&] {
        QMap<QString, QByteArray> contents = FolderContents(folder.AppDir());
        for (const QString& strName : {u"usercfg.dat"_s, u"update.ini"_s}) {
            contents.remove(strName);
            contents.remove(strName + u".lock"_s);
        }
        return contents;
    };
    const QMap<QString, QByteArray> before = installation();
    const auto expectUnchanged = [&] {
        EXPECT_TRUE(installation() == before);
        EXPECT_EQ(folder.Value(u"usercfg.dat"_s, u"jovraver"_s, u"version"_s), u"1.0.0"_s);
        EXPECT_EQ(folder.Value(u"usercfg.dat"_s, u"jovraver"_s, u"sertime"_s), u"1700000100"_s);
        EXPECT_TRUE(StandInStarts(folder, u"Jovra_desk"_s).isEmpty());
    };

    ASSERT_TRUE(RefusedThroughTheDesktop(folder, server.ReportPort(), u"1800000000"_s));
    expectUnchanged();

    server.Server().Stop();
    server.Catalog().SetClient({{u"version"_s, u"2.0.0"_s},
                                {u"sertime"_s, 1800000001},
                                {u"package"_s, ClientTwoPackage()}});
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(RefusedThroughTheDesktop(folder, server.ReportPort(), u"1800000001"_s));
    expectUnchanged();
}

} // namespace
