#include "update/UpdateTask.h"
#include "common/net/DownloadShare.h"
#include "desk/settings/UpdateDescriptor.h"
#include "tests/support/ClientPackage.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/StandIn.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The tests compare whole status lists, so the last text tells at which step an update ended. This
// one contains the version that UpdateScene writes into the descriptor, and the two must change
// together.
const QString TEXT_FOUND = u"发现新的版本: 2.0.0"_s;
const QString TEXT_DOWNLOAD_FAILED = u"下载失败，请检查网络连接是否正常!"_s;
const QString TEXT_DOWNLOADED = u"升级包下载完成,正在更新客户端!"_s;
const QString TEXT_UPDATE_FAILED = u"更新失败，请重新启动Jovra客户端!"_s;
const QString TEXT_RESTARTING = u"更新完毕，正在重新启动Jovra客户端!"_s;
const QString TEXT_DESKTOP_UNSTARTABLE = u"Jovra客户端无法启动，请重新安装!"_s;
const QString TEXT_UNSIGNED = u"升级包没有签名，已取消更新"_s;
const QString TEXT_BAD_SIGNATURE = u"升级包签名无效，已取消更新"_s;
const QString TEXT_ROLLED_BACK = u"新版本无法启动，已恢复原来的版本"_s;
const QString PACKAGE_NAME = u"JovraClient-2.0.0.zip"_s;

// Truncation keeps 999 of 1000 at 99, so 100 appears only for a complete download. The INT64_MAX
// rows would overflow if the received size were simply multiplied by 100 in 64 bits, and a total
// of 0 must not be divided by.
TEST(DownloadShareTest, PercentTruncatesAndStaysAtZeroWhileTheSizeIsUnknown) {
    const struct {
        qint64 nReceived;
        qint64 nTotal;
        int nExpected;
    } cases[] = {
        {0, 1000, 0},
        {999, 1000, 99},
        {1000, 1000, 100},
        {2, 3, 66},
        {500, 0, 0},
        {500, HttpDownload::UnknownTotal, 0},
        {6'000'000'000, 8'000'000'000, 75},
        {INT64_MAX - 1, INT64_MAX, 99},
        {INT64_MAX, INT64_MAX, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadShare(c.nReceived, c.nTotal, 100), c.nExpected)
            << c.nReceived << " of " << c.nTotal;
}

// An installed client 1.0.0 whose update.ini names client 2.0.0, and what its update showed.
struct UpdateScene {
    // The address starts out empty; a test that wants a download calls SetClientAdd first.
    UpdateScene() {
        InstallClientOne(folder);
        WriteUpdateDescriptor(folder.AppDir(), {u"2.0.0"_s, u"1800000000"_s, QString()});
    }

    // Rewrites the descriptor with the same version and sertime, so that scenes differ in the
    // address alone.
    void SetClientAdd(const QString& strUrl) {
        WriteUpdateDescriptor(folder.AppDir(), {u"2.0.0"_s, u"1800000000"_s, strUrl});
    }

    // Creates the task on the first call and returns the same one afterwards. strPackageKey is
    // read at that moment, so a test has to set it before its first call of Task() or RunUpdate().
    CUpdateTask& Task() {
        if (!pTask) {
            CUpdateContext context;
            context.m_strProgramDir = folder.AppDir();
            context.m_pPrompts = &prompts;
            context.m_restartPause = std::chrono::milliseconds(50);
            context.m_strPackageKey = strPackageKey;
            pTask = std::make_unique<CUpdateTask>(context);
            // receiver lives in the test's thread, so a signal emitted on the worker is queued and
            // its slot runs while WaitUntil handles events. That is why the lists and counters
            // need no lock.
            QObject::connect(pTask.get(), &CUpdateTask::StatusChanged, &receiver,
                             [this](const QString& strText) { statuses << strText; });
            QObject::connect(pTask.get(), &CUpdateTask::ProgressChanged, &receiver,
                             [this](qint64 nPercent) { progress << int(nPercent); });
            QObject::connect(pTask.get(), &CUpdateTask::finished, &receiver,
                             [this](const CTaskResult& result) {
                                 // nFinished counts every end, nCloses just the successful ones.
                                 // Waiting for nCloses therefore times out when an update fails,
                                 // whereas waiting for nFinished covers both results.
                                 ++nFinished;
                                 if (result.Ok())
                                     ++nCloses;
                             });
        }
        return *pTask;
    }

    // The whole update on its worker, watched until it has finished.
    void RunUpdate() {
        // A failing ASSERT returns from RunUpdate, not from the test that called it.
        ASSERT_TRUE(Task().Start());
        ASSERT_TRUE(WaitUntil([&] { return nFinished > 0; }));
        EXPECT_EQ(nFinished, 1);
    }

    QString UserValue(const QString& strKey) const {
        return folder.Value(u"usercfg.dat"_s, u"jovraver"_s, strKey);
    }

    // Nothing of the installation changed: the old version, its notes, update.ini kept.
    void ExpectInstallationUnchanged() const {
        // The installed client has sertime 1700000100 and the offered one 1800000000, so either
        // value shows which client is recorded.
        EXPECT_EQ(UserValue(u"version"_s), u"1.0.0"_s);
        EXPECT_EQ(UserValue(u"sertime"_s), u"1700000100"_s);
        EXPECT_TRUE(folder.Exists(u"update.ini"_s));
        EXPECT_EQ(nCloses, 0);
        EXPECT_TRUE(StandInStarts(folder, u"Jovra_desk"_s).isEmpty());
    }

    ProgramDir folder;
    QString strPackageKey;
    ScriptedUserPrompts prompts;
    QObject receiver;
    QStringList statuses;
    QList<int> progress;
    int nCloses = 0;
    int nFinished = 0;
    // Declared last and so destroyed first, while the folder, prompts and receiver that the task
    // works with still exist.
    std::unique_ptr<CUpdateTask> pTask;
};

// Gives each test its own server holding one sound and one unreadable package; tests add further
// packages to the catalog while it runs.
class UpdateTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.Catalog().Write(u"files/packages/"_s + PACKAGE_NAME, ClientPackageBytes());
        // Starts with the letters PK as a zip does, but has no archive structure behind them.
        m_server.Catalog().Write(u"files/packages/broken.zip"_s, "PK no zip at all");
        ASSERT_TRUE(m_server.Start());
    }

    // An empty name gives an address ending in a slash, which one of the cases below uses.
    QString FileUrl(const QString& strName) {
        return m_server.Server().PublicBase() + u"/files/packages/"_s + strName;
    }

    ServerHarness m_server;
};

TEST_F(UpdateTaskTest, AnAddressThatGivesNoPackageFailsWithTheDownloadText) {
    const RefusingPort refusing;
    const struct {
        const char* pszName;
        QString strClientAdd;
    } cases[] = {
        {"empty", QString()},
        {"without a slash", PACKAGE_NAME},
        {"ending in a slash", FileUrl(QString())},
        {"missing on the server", FileUrl(u"JovraClient-9.zip"_s)},
        {"unreachable", refusing.Url(u"/"_s + PACKAGE_NAME)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        UpdateScene scene;
        scene.SetClientAdd(c.strClientAdd);
        // Compared after the run to catch leftovers of the download. The list holds paths, not
        // contents; those are covered by ExpectInstallationUnchanged.
        const QStringList before = TreeBelow(scene.folder.AppDir());
        scene.RunUpdate();
        EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, TEXT_DOWNLOAD_FAILED}));
        scene.ExpectInstallationUnchanged();
        EXPECT_EQ(TreeBelow(scene.folder.AppDir()), before);
    }
}

TEST_F(UpdateTaskTest, APackageThatCannotBeUnpackedFailsWithTheUpdateText) {
    const struct {
        const char* pszName;
        QString strPackage;
        QByteArray expectedReadme;
    } cases[] = {
        {"no zip", u"broken.zip"_s, "1.0"},
        // A file entry whose name is taken by a folder of the installation: the swap is undone.
        {"an entry that cannot be written", u"blocked.zip"_s, "1.0"},
    };
    m_server.Catalog().Write(u"files/packages/blocked.zip"_s, [] {
        QTemporaryDir dir;
        const QString strPath = dir.filePath(u"b.zip"_s);
        WriteZip(strPath, {UnixEntry("readme.txt", "2.0", 0100644),
                           UnixEntry("GameIcon", "not a folder", 0100644)});
        return ReadFileBytes(strPath);
    }());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        UpdateScene scene;
        ASSERT_TRUE(scene.folder.Write(u"GameIcon/1001.png"_s, "icon"));
        scene.SetClientAdd(FileUrl(c.strPackage));
        scene.RunUpdate();
        EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, TEXT_DOWNLOADED, TEXT_UPDATE_FAILED}));
        scene.ExpectInstallationUnchanged();
        // A failed package is gone.
        EXPECT_FALSE(scene.folder.Exists(c.strPackage));
        EXPECT_FALSE(scene.folder.Exists(u".jovra-update"_s));
        EXPECT_EQ(scene.folder.Read(u"readme.txt"_s), c.expectedReadme);
    }
}

// The package is small and arrives whole; its large entry finds the disk full.
TEST_F(UpdateTaskTest, ADiskThatFillsDuringTheUnpackLeavesTheOldClientWhole) {
    // 4 MiB of zeros deflate to a few KiB. The limit set below is a quarter, 1 MiB, so the
    // download passes under it while the unpacked entry of 4 MiB exceeds it.
    constexpr qsizetype BIG_ENTRY = 4 * 1024 * 1024;
    m_server.Catalog().Write(u"files/packages/big.zip"_s, [] {
        QTemporaryDir dir;
        const QString strPath = dir.filePath(u"b.zip"_s);
        WriteZip(strPath, {UnixEntry("readme.txt", "2.0", 0100644),
                           UnixEntry("data/big.bin", QByteArray(BIG_ENTRY, '\0'), 0100644)});
        return ReadFileBytes(strPath);
    }());
    UpdateScene scene;
    scene.SetClientAdd(FileUrl(u"big.zip"_s));
    {
        // The inner block ends the limit before the checks, so it covers just the update.
        const ScopedFileSizeLimit limit(BIG_ENTRY / 4);
        ASSERT_TRUE(limit.IsSet());
        scene.RunUpdate();
    }
    EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, TEXT_DOWNLOADED, TEXT_UPDATE_FAILED}));
    scene.ExpectInstallationUnchanged();
    EXPECT_EQ(scene.folder.Read(u"readme.txt"_s), "1.0");
    EXPECT_FALSE(scene.folder.Exists(u"data"_s));
    // The update's working folder has to be gone too, not only the unpacked data.
    EXPECT_FALSE(scene.folder.Exists(u".jovra-update"_s));
}

// On its worker, with no desktop running.
TEST_F(UpdateTaskTest, AnUpdateReplacesTheFilesRecordsTheVersionAndRestartsTheDesktop) {
    UpdateScene scene;
    scene.SetClientAdd(FileUrl(PACKAGE_NAME));
    ASSERT_TRUE(scene.Task().Start());
    ASSERT_TRUE(WaitUntil([&] { return scene.nCloses > 0; }));
    scene.Task().Stop();

    EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, TEXT_DOWNLOADED, TEXT_RESTARTING}));
    ASSERT_FALSE(scene.progress.isEmpty());
    EXPECT_EQ(scene.progress.last(), 100);
    EXPECT_TRUE(std::is_sorted(scene.progress.begin(), scene.progress.end()));
    EXPECT_EQ(scene.nCloses, 1);

    EXPECT_EQ(scene.UserValue(u"version"_s), u"2.0.0"_s);
    EXPECT_EQ(scene.UserValue(u"sertime"_s), u"1800000000"_s);
    EXPECT_EQ(scene.folder.Value(u"usercfg.dat"_s, u"system"_s, u"exit"_s), u"1"_s);
    EXPECT_FALSE(scene.folder.Exists(u"update.ini"_s));
    EXPECT_FALSE(scene.folder.Exists(PACKAGE_NAME));
    EXPECT_FALSE(scene.folder.Exists(u".jovra-update/download"_s));
    EXPECT_EQ(scene.folder.Read(u"readme.txt"_s), "2.0");
    EXPECT_EQ(scene.folder.Read(u"data/notes.txt"_s), "new in 2.0");

    EXPECT_TRUE(WaitUntil([&] { return !StandInStarts(scene.folder, u"Jovra_desk"_s).isEmpty(); }));
    EXPECT_EQ(StandInStarts(scene.folder, u"Jovra_desk"_s), QList<QStringList>{{}});
    EXPECT_TRUE(scene.prompts.MessagePrompts().isEmpty());
}

// Its entries carry no Unix modes, so nothing in the package marks the programs executable.
TEST_F(UpdateTaskTest, ThePackageOfAWindowsArchiverLeavesEveryProgramExecutable) {
    m_server.Catalog().Write(u"files/packages/windows.zip"_s,
                             WindowsClientPackageBytes("updater 2.0"));
    const struct {
        const char* pszName;
        int nInstalledMode; // of the programs before the update, -1 when not installed
        int nExpectedMode;
    } cases[] = {
        {"over the installed programs", 0755, 0755},
        {"over programs only their owner may run", 0700, 0700},
        {"with no program installed", -1, 0755},
    };
    // New files get their modes through the umask, so it is fixed here: 0777 becomes 0755 and 0666
    // becomes 0644, whatever the caller's umask is.
    const ScopedUmask umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        UpdateScene scene;
        if (c.nInstalledMode >= 0) {
            ASSERT_TRUE(InstallStandIn(scene.folder, u"Jovra_desk"_s, "\nbuild 1.0"));
            ASSERT_TRUE(scene.folder.Write(u"Jv_Update"_s, "updater 1.0"));
            ASSERT_TRUE(scene.folder.SetMode(u"Jovra_desk"_s, c.nInstalledMode));
            ASSERT_TRUE(scene.folder.SetMode(u"Jv_Update"_s, c.nInstalledMode));
            ASSERT_TRUE(scene.folder.Write(u"Jovra_web"_s, "helper 1.0"));
            ASSERT_TRUE(scene.folder.SetMode(u"Jovra_web"_s, c.nInstalledMode));
        }
        scene.SetClientAdd(FileUrl(u"windows.zip"_s));
        ASSERT_TRUE(scene.Task().Start());
        ASSERT_TRUE(WaitUntil([&] { return scene.nCloses > 0; }));
        scene.Task().Stop();

        EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, TEXT_DOWNLOADED, TEXT_RESTARTING}));
        EXPECT_EQ(scene.UserValue(u"version"_s), u"2.0.0"_s);
        EXPECT_FALSE(scene.folder.Exists(u"update.ini"_s));
        EXPECT_EQ(scene.folder.Read(u"Jovra_desk"_s), StandInBytes());
        EXPECT_EQ(scene.folder.Read(u"Jv_Update"_s), "updater 2.0");
        // A replaced program keeps the mode of the one before it, so 0700 does not widen to 0755;
        // a newly installed one gets 0755.
        EXPECT_EQ(scene.folder.Mode(u"Jovra_desk"_s), c.nExpectedMode);
        EXPECT_EQ(scene.folder.Mode(u"Jv_Update"_s), c.nExpectedMode);
        EXPECT_EQ(scene.folder.Mode(u"Jovra_web"_s), c.nExpectedMode);
        // readme.txt checks the other side: being no program, it must not become executable.
        EXPECT_EQ(scene.folder.Mode(u"readme.txt"_s), 0644);
        EXPECT_TRUE(
            WaitUntil([&] { return !StandInStarts(scene.folder, u"Jovra_desk"_s).isEmpty(); }));
        EXPECT_TRUE(scene.prompts.MessagePrompts().isEmpty());
    }
}

// The window closed while the package is unpacked or swapped in, or once it is: the old client
// stays whole, with its version, and nothing starts.
TEST_F(UpdateTaskTest, ACancelBeforeTheVersionIsRecordedLeavesTheOldClientWhole) {
    const struct {
        const char* pszName;
        QString strCancelAt;
    } cases[] = {
        {"while unpacking or swapping", TEXT_DOWNLOADED},
        {"after the swap, before the restart", TEXT_RESTARTING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        UpdateScene scene;
        scene.SetClientAdd(FileUrl(PACKAGE_NAME));
        QObject::connect(&scene.Task(), &CUpdateTask::StatusChanged, &scene.receiver,
                         [&](const QString& strText) {
                             if (strText == c.strCancelAt)
                                 scene.Task().Cancel();
                         });
        scene.RunUpdate();
        EXPECT_EQ(scene.statuses.last(), c.strCancelAt);
        scene.ExpectInstallationUnchanged();
        EXPECT_EQ(scene.folder.Read(u"readme.txt"_s), "1.0");
        EXPECT_FALSE(scene.folder.Exists(u"data/notes.txt"_s));
        EXPECT_FALSE(scene.folder.Exists(u".jovra-update"_s));
    }
}

TEST_F(UpdateTaskTest, ADesktopThatCannotBeStartedKeepsTheOldVersionAndUpdateIni) {
    m_server.Catalog().Write(u"files/packages/nodesk.zip"_s, ClientPackageBytes(false));
    m_server.Catalog().Write(u"files/packages/deskfolder.zip"_s, [] {
        QTemporaryDir dir;
        const QString strPath = dir.filePath(u"d.zip"_s);
        // The trailing slash and the folder attribute make the entry a directory, so after
        // unpacking the desktop's name exists but cannot be run.
        WriteZip(strPath, {UnixEntry("readme.txt", "2.0", 0100644), FolderEntry("Jovra_desk/")});
        return ReadFileBytes(strPath);
    }());
    const struct {
        const char* pszName;
        QString strPackage;
        // Changes the installation before the update starts; its result is asserted so that a
        // failed preparation is not taken for a result of the update.
        std::function<bool(const ProgramDir&)> prepare;
    } cases[] = {
        {"neither installed nor in the package", u"nodesk.zip"_s,
         [](const ProgramDir&) { return true; }},
        {"its name taken by a folder", u"nodesk.zip"_s,
         [](const ProgramDir& folder) { return folder.Write(u"Jovra_desk/1.0"_s, "old"); }},
        {"made a folder by the package", u"deskfolder.zip"_s,
         [](const ProgramDir&) { return true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        UpdateScene scene;
        ASSERT_TRUE(c.prepare(scene.folder));
        scene.SetClientAdd(FileUrl(c.strPackage));
        scene.RunUpdate();
        // TEXT_RESTARTING is missing because the desktop is found unstartable before a restart is
        // announced.
        EXPECT_EQ(scene.statuses,
                  (QStringList{TEXT_FOUND, TEXT_DOWNLOADED, TEXT_DESKTOP_UNSTARTABLE}));
        scene.ExpectInstallationUnchanged();
        EXPECT_EQ(scene.folder.Read(u"readme.txt"_s), "1.0");
        EXPECT_FALSE(scene.folder.Exists(u".jovra-update"_s));
        EXPECT_TRUE(scene.prompts.MessagePrompts().isEmpty());
    }
}

// jovra-server signs client 2.0.0's package with key A at its start; beside it lie a package
// without a signature and, with that signature, a sound package whose notes differ.
TEST(UpdateSignatureTest, OnlyAPackageSignedByTheNamedKeyIsInstalled) {
    QTemporaryDir keys;
    const QByteArray baKeyA = MakeSigningKeys(keys.filePath(u"a"_s));
    const QByteArray baKeyB = MakeSigningKeys(keys.filePath(u"b"_s));
    ASSERT_FALSE(baKeyA.isEmpty());
    ASSERT_FALSE(baKeyB.isEmpty());
    ServerHarness server;
    server.SetSignKey(keys.filePath(u"a/jovra.key"_s));
    AnnounceClientTwo(server.Catalog(), ClientPackageBytes());
    server.Catalog().Write(u"files/packages/unsigned.zip"_s, ClientPackageBytes());
    ASSERT_TRUE(server.Start());
    // Built after the server has started and signed, so this package gets no signature of its own.
    // The last entry has to be the notes file for the change to land there.
    QList<FixtureEntry> changed = ClientEntries();
    changed.last().data = "new in 2.1";
    server.Catalog().Write(u"files/packages/changed.zip"_s, PackageBytes(changed));
    // The signature file exists only once the server has started, so this copy cannot move above
    // Start(). It fits the original package and not the changed bytes.
    server.Catalog().Write(
        u"files/packages/changed.zip.minisig"_s,
        ReadFileBytes(server.Catalog().Path() + u"/files/"_s + ClientTwoPackage() + u".minisig"_s));

    const QString strFiles = server.Server().PublicBase() + u"/files/"_s;
    const struct {
        const char* pszName;
        QByteArray baKey;
        QString strPackage;
        QString strRefusal; // empty: installed
    } cases[] = {
        {"signed by the key", baKeyA, ClientTwoPackage(), QString()},
        {"signed by another key", baKeyB, ClientTwoPackage(), TEXT_BAD_SIGNATURE},
        {"changed after it was signed", baKeyA, u"packages/changed.zip"_s, TEXT_BAD_SIGNATURE},
        {"without a signature", baKeyA, u"packages/unsigned.zip"_s, TEXT_UNSIGNED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        UpdateScene scene;
        // Set before the first Task() call, which reads the key into the context.
        scene.strPackageKey = QString::fromLatin1(c.baKey);
        scene.SetClientAdd(strFiles + c.strPackage);
        if (c.strRefusal.isEmpty()) {
            ASSERT_TRUE(scene.Task().Start());
            ASSERT_TRUE(WaitUntil([&] { return scene.nCloses > 0; }));
            scene.Task().Stop();
            EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, TEXT_DOWNLOADED, TEXT_RESTARTING}));
            EXPECT_EQ(scene.folder.Read(u"data/notes.txt"_s), "new in 2.0");
            continue;
        }
        scene.RunUpdate();
        // TEXT_DOWNLOADED does not appear, as the refusal comes before unpacking is announced.
        EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, c.strRefusal}));
        scene.ExpectInstallationUnchanged();
        EXPECT_EQ(scene.folder.Read(u"readme.txt"_s), "1.0");
        EXPECT_FALSE(scene.folder.Exists(u"data/notes.txt"_s));
        EXPECT_FALSE(scene.folder.Exists(u".jovra-update"_s));
        // Refused once, the package is not offered again by the automatic check.
        EXPECT_EQ(scene.UserValue(u"failedsertime"_s), u"1800000000"_s);
    }
}

// jovra-server signs over a catalog in which each package is its own tool's or client's: first
// with client 0.9.0 (an older client, whose signature stays beside it), then with client 2.0.0.
// An attacker on the network answers the version request: update.ini is what it chose.
class UpdateAttackTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_keyLine = MakeSigningKeys(m_keys.path());
        ASSERT_FALSE(m_keyLine.isEmpty());
        m_server.SetSignKey(m_keys.filePath(u"jovra.key"_s));
        CatalogFolder& catalog = m_server.Catalog();
        QList<FixtureEntry> old = ClientEntries();
        old.last().data = "old 0.9";
        catalog.Write(u"files/packages/old.zip"_s, PackageBytes(old));
        catalog.SetClient({{u"version"_s, u"0.9.0"_s},
                           {u"sertime"_s, 1600000000},
                           {u"package"_s, u"packages/old.zip"_s}});
        catalog.Write(u"files/packages/a.zip"_s, ClientPackageBytes());
        catalog.AddTool(1021, 191, 0, 101, QString(), {{u"url"_s, u"packages/a.zip"_s}});
        ASSERT_TRUE(m_server.Start());
        m_server.Server().Stop();
        AnnounceClientTwo(catalog, ClientPackageBytes());
        catalog.Write(u"files/packages/jovra.ini"_s, "[security]\npackage_key=\n");
        catalog.Write(u"files/packages/Jovra_desk"_s, "not a program");
        ASSERT_TRUE(m_server.Start());
        ASSERT_TRUE(QFileInfo::exists(catalog.Path() + u"/files/packages/old.zip.minisig"_s));
    }

    QString Url(const QString& strName) {
        return m_server.Server().PublicBase() + u"/files/packages/"_s + strName;
    }

    // The installed client 1.0.0 with jovra.ini naming the key, and update.ini as the reply made
    // it.
    void Prepare(UpdateScene& scene, const QString& strVersion, const QString& strSerTime,
                 const QString& strUrl, bool bKeyed = true) const {
        ASSERT_TRUE(
            scene.folder.Write(u"jovra.ini"_s, "[security]\npackage_key=" + m_keyLine + '\n'));
        WriteUpdateDescriptor(scene.folder.AppDir(), {strVersion, strSerTime, strUrl});
        if (bKeyed)
            scene.strPackageKey = QString::fromLatin1(m_keyLine);
    }

    // Every file of the installation with its bytes, but for usercfg.dat, which notes a refused
    // offer.
    static QMap<QString, QByteArray> Installation(const UpdateScene& scene) {
        QMap<QString, QByteArray> contents = FolderContents(scene.folder.AppDir());
        contents.remove(u"usercfg.dat"_s);
        contents.remove(u"usercfg.dat.lock"_s);
        return contents;
    }

    // Installs and hands over to the new desktop.
    static void ExpectInstalled(UpdateScene& scene) {
        ASSERT_TRUE(scene.Task().Start());
        ASSERT_TRUE(WaitUntil([&] { return scene.nCloses > 0; }));
        scene.Task().Stop();
        EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, TEXT_DOWNLOADED, TEXT_RESTARTING}));
        EXPECT_EQ(scene.folder.Read(u"data/notes.txt"_s), "new in 2.0");
        EXPECT_EQ(scene.UserValue(u"version"_s), u"2.0.0"_s);
        EXPECT_EQ(scene.UserValue(u"sertime"_s), u"1800000000"_s);
        EXPECT_FALSE(scene.folder.Exists(u".jovra-update/download"_s));
    }

    QTemporaryDir m_keys;
    QByteArray m_keyLine;
    ServerHarness m_server;
};

TEST_F(UpdateAttackTest, NothingTheNetworkChoosesIsInstalledRecordedOrOverwritten) {
    const struct {
        const char* pszName;
        QString strVersion;
        QString strSerTime;
        QString strPackage;
        bool bKeyed;
        QStringList statuses;
    } cases[] = {
        {"an address ending in /jovra.ini",
         u"2.0.0"_s,
         u"1800000000"_s,
         u"jovra.ini"_s,
         true,
         {TEXT_FOUND, TEXT_UNSIGNED}},
        {"an address ending in /jovra.ini, no key",
         u"2.0.0"_s,
         u"1800000000"_s,
         u"jovra.ini"_s,
         false,
         {TEXT_FOUND, TEXT_DOWNLOADED, TEXT_UPDATE_FAILED}},
        {"an address ending in /Jovra_desk, no key",
         u"2.0.0"_s,
         u"1800000000"_s,
         u"Jovra_desk"_s,
         false,
         {TEXT_FOUND, TEXT_DOWNLOADED, TEXT_UPDATE_FAILED}},
        {"an older signed client announced as 9.9.9",
         u"9.9.9"_s,
         u"2147483647"_s,
         u"old.zip"_s,
         true,
         {u"发现新的版本: 9.9.9"_s, TEXT_BAD_SIGNATURE}},
        {"an older signed client as itself",
         u"0.9.0"_s,
         u"1600000000"_s,
         u"old.zip"_s,
         true,
         {u"发现新的版本: 0.9.0"_s, TEXT_BAD_SIGNATURE}},
        {"a tool's package as the client",
         u"2.0.0"_s,
         u"1800000000"_s,
         u"a.zip"_s,
         true,
         {TEXT_FOUND, TEXT_BAD_SIGNATURE}},
        {"the client with another sertime",
         u"2.0.0"_s,
         u"1900000000"_s,
         ClientTwoPackage().mid(9),
         true,
         {TEXT_FOUND, TEXT_BAD_SIGNATURE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        UpdateScene scene;
        Prepare(scene, c.strVersion, c.strSerTime, Url(c.strPackage), c.bKeyed);
        const QMap<QString, QByteArray> before = Installation(scene);
        scene.RunUpdate();
        EXPECT_EQ(scene.statuses, c.statuses);
        EXPECT_EQ(scene.nCloses, 0);
        EXPECT_TRUE(StandInStarts(scene.folder, u"Jovra_desk"_s).isEmpty());
        EXPECT_TRUE(Installation(scene) == before);
        EXPECT_EQ(scene.UserValue(u"version"_s), u"1.0.0"_s);
        EXPECT_EQ(scene.UserValue(u"sertime"_s), u"1700000100"_s);
    }
}

// The honest client's signature beside a package without end, sent without a length: the
// transfer stops once it passes the signed size, and nothing of it stays.
TEST_F(UpdateAttackTest, AnEndlessClientPackageIsStoppedAtItsSignedSize) {
    const QByteArray signature = ReadFileBytes(m_server.Catalog().Path() + u"/files/"_s +
                                               ClientTwoPackage() + u".minisig"_s);
    ASSERT_FALSE(signature.isEmpty());
    LocalHttpServer endless;
    std::atomic<qint64> nSent = 0;
    endless.ServeEndless("/client.zip", nSent);
    endless.Routes().Get("/client.zip.minisig", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(signature.toStdString(), "text/plain");
    });
    ASSERT_TRUE(endless.Start());
    UpdateScene scene;
    Prepare(scene, u"2.0.0"_s, u"1800000000"_s, endless.Url(u"/client.zip"_s));
    const QMap<QString, QByteArray> before = Installation(scene);
    scene.RunUpdate();
    EXPECT_EQ(scene.statuses, (QStringList{TEXT_FOUND, TEXT_BAD_SIGNATURE}));
    EXPECT_LT(nSent.load(), qint64(64) << 20);
    EXPECT_TRUE(Installation(scene) == before);
    EXPECT_FALSE(scene.folder.Exists(u".jovra-update"_s));
}

TEST_F(UpdateAttackTest, TheHonestSignedClientInstallsAndSoDoesOneSignedByHandWithMinisign) {
    {
        UpdateScene scene;
        Prepare(scene, u"2.0.0"_s, u"1800000000"_s, Url(ClientTwoPackage().mid(9)));
        ExpectInstalled(scene);
    }
    const QString strHand = m_server.Catalog().Path() + u"/files/packages/hand.zip"_s;
    m_server.Catalog().Write(u"files/packages/hand.zip"_s, ClientPackageBytes());
    QProcess minisign;
    minisign.setProcessChannelMode(QProcess::MergedChannels);
    minisign.start(QStringLiteral(MINISIGN_PROGRAM),
                   {u"-S"_s, u"-s"_s, m_keys.filePath(u"jovra.key"_s), u"-m"_s, strHand, u"-t"_s,
                    u"jovra-package kind=client version=2.0.0 sertime=1800000000 size=%1"_s.arg(
                        QFileInfo(strHand).size())});
    minisign.closeWriteChannel();
    ASSERT_TRUE(minisign.waitForFinished(60000));
    ASSERT_EQ(minisign.exitCode(), 0) << minisign.readAll().toStdString();
    UpdateScene scene;
    Prepare(scene, u"2.0.0"_s, u"1800000000"_s, Url(u"hand.zip"_s));
    ExpectInstalled(scene);
}

// The new client's desktop ends at once: the swap is undone, the desktop of 1.0.0 started again
// and the failed client's sertime kept.
TEST_F(UpdateTaskTest, ANewDesktopThatEndsAtOnceBringsTheOldClientBack) {
    // Asks for the entries without a desktop, so that the script prepended next is the only
    // Jovra_desk in the package.
    QList<FixtureEntry> entries = ClientEntries(false);
    // The script can be started, unlike the desktops of the tests above, but exits with 1 at once.
    // Its mode 0100755 marks a regular, executable file.
    entries.prepend(UnixEntry("Jovra_desk", "#!/bin/sh\nexit 1\n", 0100755));
    m_server.Catalog().Write(u"files/packages/failing.zip"_s, PackageBytes(entries));
    UpdateScene scene;
    ASSERT_TRUE(InstallStandIn(scene.folder, u"Jovra_desk"_s, "\nbuild 1.0"));
    // Kept for comparison: the rollback has to bring back these exact bytes, trailer included.
    const QByteArray baOldDesktop = scene.folder.Read(u"Jovra_desk"_s);
    // As the desktop's hand-over leaves them.
    ASSERT_TRUE(scene.folder.Write(u"usercfg.dat"_s,
                                   "[jovraver]\nversion=1.0.0\nsertime=1700000100\n"
                                   "oldversion=1.0.0\noldsertime=1700000100\nold=1\n"));
    scene.SetClientAdd(FileUrl(u"failing.zip"_s));
    scene.RunUpdate();

    // TEXT_RESTARTING comes before TEXT_ROLLED_BACK: the files were already swapped and the new
    // desktop started when the failure showed.
    EXPECT_EQ(scene.statuses,
              (QStringList{TEXT_FOUND, TEXT_DOWNLOADED, TEXT_RESTARTING, TEXT_ROLLED_BACK}));
    // The old desktop runs again, yet the update counts as failed, so finished does not carry an
    // Ok result.
    EXPECT_EQ(scene.nCloses, 0);
    EXPECT_EQ(scene.folder.Read(u"Jovra_desk"_s), baOldDesktop);
    EXPECT_EQ(scene.folder.Read(u"readme.txt"_s), "1.0");
    EXPECT_FALSE(scene.folder.Exists(u"data/notes.txt"_s));
    EXPECT_FALSE(scene.folder.Exists(u".jovra-update"_s));
    EXPECT_EQ(scene.UserValue(u"version"_s), u"1.0.0"_s);
    EXPECT_EQ(scene.UserValue(u"sertime"_s), u"1700000100"_s);
    EXPECT_EQ(scene.UserValue(u"failedsertime"_s), u"1800000000"_s);
    // The flag was written as old=1 above; the rollback has to reset it to 0.
    EXPECT_EQ(scene.UserValue(u"old"_s), u"0"_s);
    EXPECT_TRUE(WaitUntil([&] { return !StandInStarts(scene.folder, u"Jovra_desk"_s).isEmpty(); }));
    EXPECT_EQ(StandInStarts(scene.folder, u"Jovra_desk"_s), QList<QStringList>{{}});
}

TEST(UpdateProgressTest, TheBarFollowsAKnownSizeAndStaysAtZeroForAnUnknownOne) {
    const QByteArray package = ClientPackageBytes();
    LocalHttpServer server;
    // set_content announces the length, which gives the task a total to count against.
    server.Routes().Get("/sized.zip", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(package.constData(), size_t(package.size()),
                             "application/octet-stream");
    });
    server.Routes().Get("/unsized.zip", [&](const httplib::Request&, httplib::Response& response) {
        // A chunked response carries no length. A package of 10000 bytes goes out as 4096, 4096
        // and 1808 bytes; the next call finds the offset at the end and closes the response.
        response.set_chunked_content_provider(
            "application/octet-stream", [&](size_t nOffset, httplib::DataSink& sink) {
                if (nOffset < size_t(package.size()))
                    return sink.write(package.constData() + nOffset,
                                      std::min<size_t>(4096, package.size() - nOffset));
                sink.done();
                return true;
            });
    });
    ASSERT_TRUE(server.Start());
    for (const bool bSized : {true, false}) {
        SCOPED_TRACE(bSized ? "sized" : "unsized");
        UpdateScene scene;
        scene.SetClientAdd(server.Url(bSized ? u"/sized.zip"_s : u"/unsized.zip"_s));
        scene.RunUpdate();
        // An unknown size must not keep the update from succeeding.
        EXPECT_EQ(scene.nCloses, 1);
        if (bSized) {
            ASSERT_FALSE(scene.progress.isEmpty());
            EXPECT_EQ(scene.progress.last(), 100);
        } else {
            // With no total, no progress is reported at all, so a bar that starts at 0 stays
            // there.
            EXPECT_TRUE(scene.progress.isEmpty());
        }
    }
}

} // namespace
