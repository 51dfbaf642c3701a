#include "desk/download/CDownToolDlg.h"

#include "common/install/FolderSwap.h"
#include "common/sign/MinisignKeys.h"
#include "common/sign/PackageStatement.h"
#include "common/sign/SignFile.h"
#include "desk/download/ToolDownloadTask.h"
#include "desk/skin/PngButton.h"
#include "desk/skin/SkinFrame.h"
#include "server/packages/ServerKeys.h"
#include "tests/support/HoldingRelay.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PublisherArchives.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"
#include "tests/support/ZipFixture.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The main window's side: keeps the record of every installed tool.
class COwnerWindow : public QWidget {
public:
    // Filled by the connection made in Open, one entry for each ToolInstalled signal, so a tool
    // reported twice shows up as two entries.
    QList<CGameTool> m_installed;
};

// Sees each change of a window's size figures as the window paints it, and on which tick of its
// timers: watching from outside would take two changes for one when the event loop is late.
class CFiguresWatch : public QObject {
public:
    struct Change {
        int nTick; // the window's timer events so far, the one that made the change included
        qint64 nMs;
    };

    CFiguresWatch(QWidget* pWindow, const QLabel* pSize)
        : m_pSize(pSize), m_strShown(pSize->text()) {
        m_clock.start();
        pWindow->installEventFilter(this);
    }

    const QList<Change>& Changes() const { return m_changes; }

protected:
    // The window repaints at once as it shows new figures.
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Timer)
            ++m_nTicks;
        if (pEvent->type() == QEvent::Paint && m_pSize->text() != m_strShown) {
            m_strShown = m_pSize->text();
            m_changes.append({m_nTicks, m_clock.elapsed()});
        }
        return false;
    }

private:
    const QLabel* m_pSize;
    QString m_strShown;
    QElapsedTimer m_clock;
    int m_nTicks = 0;
    QList<Change> m_changes;
};

// Announces nTotal bytes, sends the first nSent, then holds the connection until shutdown.
void ServeStalled(LocalHttpServer& server, const std::string& strPath, size_t nTotal,
                  size_t nSent) {
    server.Routes().Get(
        strPath, [&server, nTotal, nSent](const httplib::Request&, httplib::Response& response) {
            response.set_header("ETag", "\"stalled\"");
            response.set_content_provider(
                nTotal, "application/zip",
                [&server, nSent](size_t nOffset, size_t, httplib::DataSink& sink) {
                    // The provider is called again for the bytes still owed. With 65536 announced
                    // and 4096 sent, the first call has offset 0 and writes, the next has offset
                    // 4096 and blocks until shutdown; returning false then ends the response short
                    // of its announced length.
                    if (nOffset == 0)
                        return sink.write(std::string(nSent, 'z').data(), nSent);
                    server.WaitForShutdown();
                    return false;
                });
        });
}

class DownToolDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The folder name holds a space, so every path in these tests does too. The trailing slash
        // is needed because AppPath simply appends to this string.
        m_strAppDir = m_dir.filePath(QStringLiteral("Jovra Desk")) + u'/';
        ASSERT_TRUE(QDir().mkpath(m_strAppDir));
        m_owner.setGeometry(100, 80, 800, 600);
        m_owner.show();
    }

    // A package as tools come: everything in one top folder, the program without execute bits.
    QByteArray ToolPackage(const QByteArray& script = "#!/bin/sh\npwd > started.txt\n",
                           const QList<FixtureEntry>& more = {}) {
        const QString strZip = m_dir.filePath(QStringLiteral("made.zip"));
        // Each call writes to the same file name, so the archive of an earlier call is removed
        // first.
        QFile::remove(strZip);
        FixtureEntry program, readme;
        program.name = "Tool/run.sh";
        program.data = script;
        readme.name = "Tool/data/readme.txt";
        readme.data = "readme";
        // EXPECT and not ASSERT, because a fatal gtest assertion can stand only in a function that
        // returns void.
        EXPECT_TRUE(
            WriteZip(strZip, QList<FixtureEntry>{FolderEntry("Tool/"), program, readme} + more));
        return ReadFileBytes(strZip);
    }

    // A tool package of about a megabyte, which says which one it is in Tool/version.txt.
    QByteArray BulkyToolPackage(const QByteArray& version) {
        FixtureEntry marker, payload;
        marker.name = "Tool/version.txt";
        marker.data = version;
        payload.name = "Tool/data/payload.bin";
        // Method 0 stores the entry uncompressed. The pattern below repeats every 251 bytes and
        // would shrink to almost nothing if deflated, leaving no large package to interrupt
        // half-way.
        payload.nMethod = 0;
        payload.data.resize(1 << 20);
        for (qsizetype i = 0; i < payload.data.size(); ++i)
            payload.data[i] = char(i * 7 % 251);
        return ToolPackage("#!/bin/sh\nexit 0\n", {marker, payload});
    }

    void Serve(const std::string& strPath, const QByteArray& bytes) {
        // The handler runs long after this call has returned, so it keeps its own copy of the
        // bytes.
        m_server.Routes().Get(strPath, [bytes](const httplib::Request&, httplib::Response& r) {
            r.set_content(bytes.toStdString(), "application/zip");
        });
    }

    CGameTool Tool(int nId, const QString& strPath,
                   const QString& strExeName = QStringLiteral("run.sh")) const {
        CGameTool tool;
        tool.m_nId = nId;
        tool.m_strTitle = QStringLiteral("工具%1").arg(nId);
        tool.m_strUrl = m_server.Url(strPath);
        tool.m_strExeName = strExeName;
        return tool;
    }

    // Returns a QPointer because the window deletes itself once it closes or succeeds; the pointer
    // then turns null, which is what WaitGone looks for. The ToolInstalled connection is made
    // before StartDownload so that no report can be missed.
    QPointer<CDownToolDlg> Open(const CGameTool& tool) {
        auto* pDialog = new CDownToolDlg(&m_owner, m_prompts, m_strAppDir, QStringLiteral("GBK"),
                                         m_strPackageKey);
        QObject::connect(pDialog, &CDownToolDlg::ToolInstalled, &m_owner,
                         [this](const CGameTool& tool) { m_owner.m_installed.append(tool); });
        pDialog->show();
        pDialog->StartDownload(tool);
        return pDialog;
    }

    // Takes the shared task and not the dialog, since the dialog may be gone while its task still
    // runs. A null task counts as not finished. qWaitFor keeps the event loop turning, which the
    // window needs to receive the task's signals.
    static bool WaitFinished(const std::shared_ptr<const CToolDownloadTask>& pTask) {
        return pTask && QTest::qWaitFor([&] { return !pTask->IsRunning(); }, 30000);
    }

    static bool WaitGone(const QPointer<CDownToolDlg>& pDialog) {
        return QTest::qWaitFor([&] { return pDialog.isNull(); }, 30000);
    }

    static QString Text(CDownToolDlg* pDialog, const char* pszName) {
        // A label that is not found yields a text no test expects, so the comparison fails with a
        // readable message instead of a crash.
        const auto* pLabel = pDialog->findChild<QLabel*>(QString::fromLatin1(pszName));
        return pLabel ? pLabel->text() : QStringLiteral("<no label>");
    }

    QString AppPath(const QString& strRelative) const { return m_strAppDir + strRelative; }

    QString ToolFolder(int nId) const { return AppPath(u"LocalGameTool/%1"_s.arg(nId)); }

    // An older version of the tool, installed before.
    void InstallOlderVersion(int nId) const {
        // A failed ASSERT in this helper returns from the helper alone; the test that called it
        // goes on.
        ASSERT_TRUE(QDir().mkpath(ToolFolder(nId) + u"/data"_s));
        ASSERT_TRUE(WriteFileBytes(ToolFolder(nId) + u"/run.sh"_s, "#!/bin/sh\nexit 0\n"));
        // The packages made by ToolPackage contain no old.txt, so this file tells a replaced
        // folder from one that was merely written over.
        ASSERT_TRUE(WriteFileBytes(ToolFolder(nId) + u"/data/old.txt"_s, "old"));
    }

    // The publisher's signature, stating that the package is the tools ids'; without ids
    // minisign's own trusted comment.
    QByteArray SignatureOf(const QByteArray& package, const MinisignSecretKey& key,
                           const QList<int>& ids) const {
        const QString strFile = m_dir.filePath(QStringLiteral("signed.zip"));
        EXPECT_TRUE(WriteFileBytes(strFile, package));
        PackageStatement statement;
        statement.ids = ids;
        statement.nSize = package.size();
        return SignFile(strFile, key, ids.isEmpty() ? QByteArray() : statement.Format())
            .value_or(QByteArray());
    }

    // A status line saying strStatus, the older installation byte for byte as it was, no staging
    // folder left, nothing reported or started.
    void ExpectRefused(const CGameTool& tool, const QString& strStatus,
                       const QMap<QString, QByteArray>& before) {
        QPointer<CDownToolDlg> pDialog = Open(tool);
        const auto pTask = pDialog->Task();
        ASSERT_TRUE(WaitFinished(pTask));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(pDialog.isNull());
        EXPECT_TRUE(pDialog->isVisible());
        EXPECT_EQ(Text(pDialog, "speed"), strStatus);
        EXPECT_EQ(FolderContents(ToolFolder(tool.m_nId)), before);
        EXPECT_FALSE(QFileInfo::exists(StagingFolderBeside(ToolFolder(tool.m_nId))));
        EXPECT_TRUE(m_owner.m_installed.isEmpty());
        EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
        // Not a byte of a refused package stays.
        const QString strPackage = AppPath(u"ToolDownload/%1.zip"_s.arg(tool.m_nId));
        for (const QString& strSuffix : {QString(), u".part"_s, u".part.meta"_s})
            EXPECT_FALSE(QFileInfo::exists(strPackage + strSuffix)) << strSuffix.toStdString();
        pDialog->close();
        EXPECT_TRUE(WaitGone(pDialog));
    }

    QTemporaryDir m_dir;
    QString m_strAppDir;
    // Empty means that no signature is asked for. Open reads it when it builds the dialog, so a
    // later change affects only windows opened afterwards.
    QString m_strPackageKey;
    LocalHttpServer m_server;
    ScriptedUserPrompts m_prompts;
    // Declared last and so destroyed first: windows still open are its children and go with it,
    // while the prompts, the server and the temporary folder still exist.
    COwnerWindow m_owner;
};

// The checks run straight after Open without turning the event loop, so the labels still show the
// texts they were built with and no result of the download.
TEST_F(DownToolDlgTest, WindowLayoutBeforeTheFirstRefresh) {
    ASSERT_TRUE(m_server.Start());
    QPointer<CDownToolDlg> pDialog = Open(Tool(3, QStringLiteral("/none.zip")));
    const auto pTask = pDialog->Task();

    EXPECT_EQ(pDialog->size(), QSize(360, 200));
    const QRect rcOwner = m_owner.frameGeometry();
    // Centred on the owner and then moved 40 pixels to the left. For an owner of 800 × 600 at
    // (100, 80) without a frame this gives x = 100 + 220 - 40 = 280 and y = 80 + 200 = 280.
    EXPECT_EQ(pDialog->pos(), rcOwner.topLeft() + QPoint((rcOwner.width() - 360) / 2 - 40,
                                                         (rcOwner.height() - 200) / 2));
    EXPECT_TRUE(pDialog->isWindow());
    EXPECT_EQ(pDialog->parentWidget(), &m_owner);

    EXPECT_EQ(Text(pDialog, "title"), QStringLiteral("正在下载：   工具3"));
    // These figures are placeholders: the server has no route for /none.zip, so nothing of this
    // size is ever transferred.
    EXPECT_EQ(Text(pDialog, "speed"), QStringLiteral("速度：100 KB/S   已完成 15%"));
    EXPECT_EQ(Text(pDialog, "size"), QStringLiteral("文件大小：25,345KB  已下载3,567KB"));
    const struct {
        const char* pszName;
        QRect rc;
    } controls[] = {{"title", {28, 8, 150, 20}},
                    {"speed", {28, 120, 260, 20}},
                    {"size", {28, 142, 260, 20}},
                    {"cancel", {335, 8, 20, 20}}};
    for (const auto& control : controls) {
        const auto* pControl = pDialog->findChild<QWidget*>(QString::fromLatin1(control.pszName));
        ASSERT_NE(pControl, nullptr) << control.pszName;
        EXPECT_EQ(pControl->geometry(), control.rc) << control.pszName;
        EXPECT_TRUE(pControl->isVisible()) << control.pszName;
    }
    // The title line lies in the drag band and drags; the close button keeps its clicks.
    EXPECT_TRUE(HitTestDragBand(pDialog, QPoint(40, 15)));
    // The button covers x 335 to 354 and y 8 to 27, so this point lies inside it although it is at
    // the same height as the title.
    EXPECT_FALSE(HitTestDragBand(pDialog, QPoint(340, 15)));

    // Neither key may close the window. Flushing the deferred deletions makes a close show up at
    // once as a null pointer.
    QTest::keyClick(pDialog, Qt::Key_Escape);
    QTest::keyClick(pDialog, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(pDialog.isNull());
    EXPECT_TRUE(pDialog->isVisible());
    // Lets the worker end before the fixture takes down the server and the folder it works with.
    EXPECT_TRUE(WaitFinished(pTask));
}

// A title from the server that is markup naming a local image: shown as the text it is.
TEST_F(DownToolDlgTest, TheTitleIsPlainTextAndLoadsNoLocalFile) {
    QImage red(120, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString strImage = m_dir.filePath(u"red.png"_s);
    ASSERT_TRUE(red.save(strImage));
    ASSERT_TRUE(m_server.Start());
    CGameTool tool = Tool(3, u"/none.zip"_s);
    tool.m_strTitle = u"<img src=\"%1\">"_s.arg(strImage);
    QPointer<CDownToolDlg> pDialog = Open(tool);
    const auto pTask = pDialog->Task();
    EXPECT_EQ(Text(pDialog, "title"), u"正在下载：   "_s + tool.m_strTitle);
    const QImage shown = pDialog->findChild<QLabel*>(u"title"_s)->grab().toImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_NE(shown.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
    EXPECT_TRUE(WaitFinished(pTask));
    pDialog->close();
    EXPECT_TRUE(WaitGone(pDialog));
}

TEST_F(DownToolDlgTest, ToolIsDownloadedUnpackedReportedAndStarted) {
    Serve("/tools/7.zip", ToolPackage());
    // Without a package key no signature is asked for.
    std::atomic<int> nSignatureRequests = 0;
    m_server.Routes().Get("/tools/7.zip.minisig",
                          [&](const httplib::Request&, httplib::Response& r) {
                              // Handlers run on the server's own threads while the test reads the
                              // counter on the main thread, hence the atomic.
                              ++nSignatureRequests;
                              r.status = 404;
                          });
    ASSERT_TRUE(m_server.Start());
    // Makes sure that the download has to create its folder itself.
    ASSERT_FALSE(QFileInfo::exists(AppPath(QStringLiteral("ToolDownload"))));

    const CGameTool tool = Tool(7, QStringLiteral("/tools/7.zip"));
    QPointer<CDownToolDlg> pDialog = Open(tool);
    // The task is taken while the window surely exists; after WaitGone there is no dialog left to
    // ask for it.
    const auto pTask = pDialog->Task();
    ASSERT_TRUE(WaitGone(pDialog));
    ASSERT_TRUE(WaitFinished(pTask));

    // ToolPackage is built a second time here, so the comparison relies on WriteZip giving the
    // same bytes for the same entries.
    EXPECT_EQ(ReadFileBytes(AppPath(QStringLiteral("ToolDownload/7.zip"))), ToolPackage());
    EXPECT_EQ(m_owner.m_installed, QList{tool});
    EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());

    // The program ran in its own folder.
    const QString strMarker = AppPath(QStringLiteral("LocalGameTool/7/started.txt"));
    // Waits for content and not for mere existence, because the shell creates the redirected file
    // before pwd has written to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(strMarker).size() > 0; }, 30000));
    // Both sides are made canonical, since the temporary folder may be reached through a symbolic
    // link; trimmed() drops the newline after the path.
    EXPECT_EQ(QDir(QString::fromLocal8Bit(ReadFileBytes(strMarker)).trimmed()).canonicalPath(),
              QDir(AppPath(QStringLiteral("LocalGameTool/7"))).canonicalPath());
    // The package's single top folder is dropped on unpacking: Tool/data/readme.txt ends up as
    // LocalGameTool/7/data/readme.txt. started.txt is the program's own output.
    EXPECT_EQ(TreeBelow(AppPath(QStringLiteral("LocalGameTool/7"))),
              (QStringList{QStringLiteral("data"), QStringLiteral("data/readme.txt"),
                           QStringLiteral("run.sh"), QStringLiteral("started.txt")}));
    EXPECT_EQ(nSignatureRequests, 0);
}

// Zip, tar and 7z packages as publishers make them, all named .zip: installed, each tree is what
// the archiver's own extractor unpacks below the top folder; the program is made executable.
TEST_F(DownToolDlgTest, PublishersPackagesInstallAsTheirOwnExtractorsUnpackThem) {
    const QList<PublisherArchive> archives = WritePublisherArchives(m_dir.filePath(u"made"_s));
    ASSERT_EQ(archives.size(), 11);
    for (qsizetype i = 0; i < archives.size(); ++i)
        Serve("/published/" + std::to_string(i) + ".zip", ReadFileBytes(archives[i].strPath));
    ASSERT_TRUE(m_server.Start());
    for (qsizetype i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(archives[i].strName.toStdString());
        const CGameTool tool = Tool(int(200 + i), u"/published/%1.zip"_s.arg(i), u"bin/run.sh"_s);
        QPointer<CDownToolDlg> pDialog = Open(tool);
        const auto pTask = pDialog->Task();
        ASSERT_TRUE(WaitGone(pDialog));
        ASSERT_TRUE(WaitFinished(pTask));
        EXPECT_EQ(m_owner.m_installed.value(i), tool);
        const auto withoutProgramMode = [](QMap<QString, QString> snapshot) {
            snapshot[u"bin/run.sh"_s].replace(QRegularExpression(u"^file [0-7]+"_s), u"file"_s);
            return snapshot;
        };
        const QMap<QString, QString> expected = TreeSnapshot(archives[i].strReference);
        ASSERT_TRUE(expected.contains(u"bin/run.sh"_s));
        EXPECT_EQ(withoutProgramMode(TreeSnapshot(ToolFolder(tool.m_nId))),
                  withoutProgramMode(expected));
        EXPECT_TRUE(QFileInfo(ToolFolder(tool.m_nId) + u"/bin/run.sh"_s).isExecutable());
    }
    EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
}

// The new version takes the older one's place whole: nothing of the old folder stays.
TEST_F(DownToolDlgTest, SignedPackageReplacesTheOlderInstallationAndStarts) {
    const std::optional<MinisignKeyPair> pair = MakeKeyPair();
    ASSERT_TRUE(pair);
    m_strPackageKey = QString::fromLatin1(PublicKeyLine(pair->publicKey));
    const QByteArray package = ToolPackage();
    Serve("/signed/8.zip", package);
    Serve("/signed/8.zip.minisig", SignatureOf(package, pair->secretKey, {8}));
    ASSERT_TRUE(m_server.Start());
    InstallOlderVersion(8);

    const CGameTool tool = Tool(8, QStringLiteral("/signed/8.zip"));
    QPointer<CDownToolDlg> pDialog = Open(tool);
    const auto pTask = pDialog->Task();
    ASSERT_TRUE(WaitGone(pDialog));
    ASSERT_TRUE(WaitFinished(pTask));

    EXPECT_EQ(m_owner.m_installed, QList{tool});
    EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
    const QString strMarker = ToolFolder(8) + u"/started.txt"_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(strMarker).size() > 0; }, 30000));
    EXPECT_EQ(TreeBelow(ToolFolder(8)),
              (QStringList{u"data"_s, u"data/readme.txt"_s, u"run.sh"_s, u"started.txt"_s}));
    EXPECT_FALSE(QFileInfo::exists(StagingFolderBeside(ToolFolder(8))));
}

TEST_F(DownToolDlgTest, PackagesWithoutAValidSignatureChangeNothing) {
    const std::optional<MinisignKeyPair> pair = MakeKeyPair();
    const std::optional<MinisignKeyPair> otherPair = MakeKeyPair();
    ASSERT_TRUE(pair && otherPair);
    const QString strKey = QString::fromLatin1(PublicKeyLine(pair->publicKey));
    const QByteArray package = ToolPackage();
    // Each case is downloaded as tool 20 + its place in the table.
    const QList<int> ids = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    const QByteArray signature = SignatureOf(package, pair->secretKey, ids);
    // A byte whose change still unpacks: the central record's "version made by".
    QByteArray tampered = package;
    tampered[CentralHeaderOffset(tampered) + 4] =
        char(tampered[CentralHeaderOffset(tampered) + 4] + 1);
    QByteArray otherComment = signature;
    otherComment.replace("ids=20,", "ids=99,");
    QByteArray longer = package;
    longer.append(QByteArray(4096, 'x'));
    const QString strInvalid = QStringLiteral("软件包签名无效，已取消安装");
    const QString strUnsigned = QStringLiteral("安装失败：软件包没有签名");
    const auto signedAs = [&](const QByteArray& statement) {
        const QString strFile = m_dir.filePath(QStringLiteral("signed.zip"));
        EXPECT_TRUE(WriteFileBytes(strFile, package));
        return SignFile(strFile, pair->secretKey, statement).value_or(QByteArray());
    };
    const QByteArray size = QByteArray::number(package.size());

    const struct {
        const char* szCase;
        QByteArray package;
        std::optional<QByteArray> signature;
        QString strKey;
        QString strStatus;
    } cases[] = {
        {"one byte of the package changed", tampered, signature, strKey, strInvalid},
        {"signature of another file", package,
         SignatureOf(ToolPackage("#!/bin/sh\necho other\n"), pair->secretKey, ids), strKey,
         strInvalid},
        {"signature by another key", package, SignatureOf(package, otherPair->secretKey, ids),
         strKey, strInvalid},
        {"truncated signature", package, signature.left(signature.size() / 2), strKey, strInvalid},
        {"trusted comment changed", package, otherComment, strKey, strInvalid},
        {"no signature", package, std::nullopt, strKey, strUnsigned},
        {"empty signature", package, QByteArray(), strKey, strUnsigned},
        {"key that does not parse", package, signature, u"RWnotakey"_s,
         QStringLiteral("安装失败：软件包公钥无效")},
        {"signed for another tool", package, SignatureOf(package, pair->secretKey, {99}), strKey,
         strInvalid},
        {"signed without a statement", package, SignatureOf(package, pair->secretKey, {}), strKey,
         strInvalid},
        {"signed as a client", package,
         signedAs("jovra-package kind=client version=28 sertime=28 size=" + size), strKey,
         strInvalid},
        {"longer than signed", longer, signature, strKey, strInvalid},
        {"signed for a smaller size", package,
         signedAs("jovra-package kind=tool ids=32 size=" + QByteArray::number(package.size() - 1)),
         strKey, strInvalid},
    };
    int nId = 20;
    for (const auto& c : cases) {
        const std::string strPath = "/refused/" + std::to_string(nId) + ".zip";
        Serve(strPath, c.package);
        if (c.signature)
            Serve(strPath + ".minisig", *c.signature);
        ++nId;
    }
    ASSERT_TRUE(m_server.Start());

    nId = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        InstallOlderVersion(nId);
        const QMap<QString, QByteArray> before = FolderContents(ToolFolder(nId));
        m_strPackageKey = c.strKey;
        ExpectRefused(Tool(nId, u"/refused/%1.zip"_s.arg(nId)), c.strStatus, before);
        ++nId;
    }
}

// jovra-server signs over a catalog in which tools 2051 and 2052 share a.zip, tool 2053 has b.zip
// and the client client.zip. A record that names another's package, as an attacker on the
// network may send it, installs nothing; a package signed for two tools installs under both.
TEST_F(DownToolDlgTest, APackageInstallsOnlyUnderTheToolsItsSignatureNames) {
    QTemporaryDir keys;
    const QByteArray keyLine = MakeSigningKeys(keys.path());
    ASSERT_FALSE(keyLine.isEmpty());
    ServerHarness server;
    server.SetSignKey(keys.filePath(u"jovra.key"_s));
    CatalogFolder& catalog = server.Catalog();
    catalog.Write(u"files/packages/a.zip"_s, ToolPackage());
    catalog.Write(u"files/packages/b.zip"_s, ToolPackage("#!/bin/sh\necho b > started.txt\n"));
    catalog.Write(u"files/packages/client.zip"_s, ToolPackage("#!/bin/sh\necho c > started.txt\n"));
    for (const int nId : {2051, 2052})
        catalog.AddTool(nId, 191, 0, nId, QString(), {{u"url"_s, u"packages/a.zip"_s}});
    catalog.AddTool(2053, 191, 0, 2053, QString(), {{u"url"_s, u"packages/b.zip"_s}});
    catalog.SetClient({{u"version"_s, u"2.0.0"_s},
                       {u"sertime"_s, 1800000000},
                       {u"package"_s, u"packages/client.zip"_s}});
    ASSERT_TRUE(server.Start());
    m_strPackageKey = QString::fromLatin1(keyLine);
    const auto toolAt = [&](int nId, const QString& strPackage) {
        CGameTool tool = Tool(nId, {});
        tool.m_strUrl = server.Server().PublicBase() + u"/files/packages/"_s + strPackage;
        return tool;
    };

    const QString strInvalid = QStringLiteral("软件包签名无效，已取消安装");
    for (const auto& [nId, strPackage] :
         {std::pair{2053, u"a.zip"_s}, std::pair{2051, u"b.zip"_s},
          std::pair{2051, u"client.zip"_s}, std::pair{4040, u"a.zip"_s}}) {
        SCOPED_TRACE(strPackage.toStdString() + " as " + std::to_string(nId));
        InstallOlderVersion(nId);
        ExpectRefused(toolAt(nId, strPackage), strInvalid, FolderContents(ToolFolder(nId)));
    }

    for (const int nId : {2051, 2052}) {
        SCOPED_TRACE(nId);
        QPointer<CDownToolDlg> pDialog = Open(toolAt(nId, u"a.zip"_s));
        const auto pTask = pDialog->Task();
        ASSERT_TRUE(WaitGone(pDialog));
        ASSERT_TRUE(WaitFinished(pTask));
        const QString strMarker = ToolFolder(nId) + u"/started.txt"_s;
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(strMarker).size() > 0; }, 30000));
    }
    EXPECT_EQ(m_owner.m_installed.size(), 2);
    EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
}

// A package without end, sent without a length: the transfer stops once it passes the size its
// signature states, and nothing of it stays.
TEST_F(DownToolDlgTest, AnEndlessPackageIsStoppedAtItsSignedSize) {
    const std::optional<MinisignKeyPair> pair = MakeKeyPair();
    ASSERT_TRUE(pair);
    m_strPackageKey = QString::fromLatin1(PublicKeyLine(pair->publicKey));
    const QByteArray package = ToolPackage();
    std::atomic<qint64> nSent = 0;
    m_server.ServeEndless("/endless/40.zip", nSent);
    Serve("/endless/40.zip.minisig", SignatureOf(package, pair->secretKey, {40}));
    ASSERT_TRUE(m_server.Start());
    InstallOlderVersion(40);
    const QMap<QString, QByteArray> before = FolderContents(ToolFolder(40));
    ExpectRefused(Tool(40, u"/endless/40.zip"_s), QStringLiteral("软件包签名无效，已取消安装"),
                  before);
    // What the server could push into the connection before it saw the close, far below 1 GiB.
    EXPECT_LT(nSent.load(), qint64(64) << 20);
}

TEST_F(DownToolDlgTest, PackageThatDoesNotFitLeavesTheOlderInstallation) {
    // Entries that claim nearly 4 GiB each, more of them than the disk has room for.
    QByteArray huge;
    {
        const qint64 nFree = QStorageInfo(m_dir.path()).bytesAvailable();
        ASSERT_GT(nFree, 0);
        QList<FixtureEntry> entries;
        for (qint64 n = 0; n < nFree / 0xFFFFFFFE + 2; ++n) {
            FixtureEntry entry;
            entry.name = "Tool/part" + QByteArray::number(n);
            entry.nMethod = 0;
            entries << entry;
        }
        const QString strZip = m_dir.filePath(QStringLiteral("huge.zip"));
        ASSERT_TRUE(WriteZip(strZip, entries));
        huge = ReadFileBytes(strZip);
        // Local and central records agree, so the archive reads as whole.
        for (int n = 0; n < entries.size(); ++n) {
            const qsizetype nCentral = CentralHeaderOffset(huge, n);
            const auto nLocal = qFromLittleEndian<quint32>(huge.constData() + nCentral + 42);
            PutLe32(huge, nCentral + CENTRAL_UNCOMPRESSED, 0xFFFFFFFE);
            PutLe32(huge, nLocal + LOCAL_UNCOMPRESSED, 0xFFFFFFFE);
        }
    }
    // A new program first, then 4 MiB of zeros that the disk cannot take.
    QByteArray filling;
    {
        FixtureEntry program, zeros;
        program.name = "Tool/run.sh";
        program.data = "#!/bin/sh\npwd > started.txt\n";
        zeros.name = "Tool/data/zeros.bin";
        zeros.data = QByteArray(4 << 20, '\0');
        const QString strZip = m_dir.filePath(QStringLiteral("filling.zip"));
        ASSERT_TRUE(WriteZip(strZip, {program, zeros}));
        filling = ReadFileBytes(strZip);
    }
    Serve("/fit/30.zip", huge);
    Serve("/fit/31.zip", filling);
    ASSERT_TRUE(m_server.Start());

    const struct {
        const char* szCase;
        int nId;
        rlim_t nFileSizeLimit; // 0: none
        QString strStatus;
    } cases[] = {
        {"claimed size beyond the free space", 30, 0, QStringLiteral("安装失败：磁盘空间不足")},
        {"disk fills while unpacking", 31, 1 << 20,
         QStringLiteral("安装失败：磁盘已满，文件无法写入")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        InstallOlderVersion(c.nId);
        const QMap<QString, QByteArray> before = FolderContents(ToolFolder(c.nId));
        std::optional<ScopedFileSizeLimit> limit;
        if (c.nFileSizeLimit) {
            ASSERT_TRUE(limit.emplace(c.nFileSizeLimit).IsSet());
        }
        ExpectRefused(Tool(c.nId, u"/fit/%1.zip"_s.arg(c.nId)), c.strStatus, before);
    }
}

TEST_F(DownToolDlgTest, ProgramOutsideTheToolFolderIsNotStarted) {
    Serve("/tools/5.zip", ToolPackage());
    ASSERT_TRUE(m_server.Start());

    // From LocalGameTool/5 this path leads back to the very run.sh that was unpacked. The file
    // exists, so what keeps it from starting is the form of the path and not a missing program.
    const CGameTool tool = Tool(5, QStringLiteral("/tools/5.zip"), QStringLiteral("../5/run.sh"));
    QPointer<CDownToolDlg> pDialog = Open(tool);
    const auto pTask = pDialog->Task();
    ASSERT_TRUE(WaitGone(pDialog));
    ASSERT_TRUE(WaitFinished(pTask));

    // Installed all the same, as when a program cannot start; the user is told.
    EXPECT_EQ(m_owner.m_installed, QList{tool});
    // ASSERT, because constFirst below needs a list that is not empty.
    ASSERT_EQ(m_prompts.MessagePrompts().size(), 1);
    EXPECT_EQ(m_prompts.MessagePrompts().constFirst().strText,
              QStringLiteral("程序无法运行，请检查文件是否完整"));
    // Packages bring the program without execute bits, so a missing bit shows that the start was
    // given up before the file was prepared for it.
    EXPECT_FALSE(QFile::permissions(AppPath(QStringLiteral("LocalGameTool/5/run.sh")))
                     .testFlag(QFileDevice::ExeOwner));
}

// The window stays with what failed in its status line; nothing is reported, unpacked or started.
TEST_F(DownToolDlgTest, FailuresLeaveTheWindowOpenSayingWhatFailed) {
    Serve("/broken.zip", "this is no zip archive");
    Serve("/tools/6.zip", ToolPackage());
    ASSERT_TRUE(m_server.Start());
    // The package's own name taken by a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(AppPath(QStringLiteral("ToolDownload/6.zip"))));

    CGameTool unreachable = Tool(7, QStringLiteral("/tools/7.zip"));
    unreachable.m_strUrl = QStringLiteral("http://127.0.0.1:1/tools/7.zip");
    const struct {
        const char* szCase;
        CGameTool tool;
        QString strStatus;
    } cases[] = {
        {"HTTP 404", Tool(4, QStringLiteral("/missing.zip")),
         QStringLiteral("下载失败：服务器返回 404")},
        {"no zip archive", Tool(5, QStringLiteral("/broken.zip")),
         QStringLiteral("安装失败：软件包无法解压")},
        {"package cannot be written", Tool(6, QStringLiteral("/tools/6.zip")),
         QStringLiteral("下载失败：软件包无法保存")},
        {"server unreachable", unreachable, QStringLiteral("下载失败：网络连接中断")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        QPointer<CDownToolDlg> pDialog = Open(c.tool);
        const auto pTask = pDialog->Task();
        ASSERT_TRUE(WaitFinished(pTask));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(pDialog.isNull());
        EXPECT_TRUE(pDialog->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Text(pDialog, "speed") == c.strStatus; }, 5000))
            << Text(pDialog, "speed").toStdString();
        // Its own figures in the format of the progress, not the window's sample text.
        // Its own figures in the format of the progress, not the window's sample text: none of
        // these packages reached a whole KB.
        EXPECT_EQ(Text(pDialog, "size"), QStringLiteral("文件大小：     0 KB，已下载      0 KB"));
        EXPECT_TRUE(m_owner.m_installed.isEmpty());
        EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
        const QString strFolder = QStringLiteral("LocalGameTool/%1").arg(c.tool.m_nId);
        EXPECT_TRUE(TreeBelow(AppPath(strFolder)).isEmpty());
        pDialog->close();
        EXPECT_TRUE(WaitGone(pDialog));
    }
}

TEST_F(DownToolDlgTest, CancelKeepsThePartialPackageAndUnpacksNothing) {
    ServeStalled(m_server, "/slow/9.zip", 65536, 4096);
    ASSERT_TRUE(m_server.Start());

    QPointer<CDownToolDlg> pDialog = Open(Tool(9, QStringLiteral("/slow/9.zip")));
    // This shared pointer keeps the task alive after the window has gone, so its end and its
    // cancelled state can still be checked.
    const auto pTask = pDialog->Task();
    // Cancels only after the first 4096 bytes are shown as 4 KB; an earlier click could leave a
    // shorter partial file or none.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Text(pDialog, "size").endsWith(QStringLiteral("已下载      4 KB")); }, 30000));
    auto* pCancel = pDialog->findChild<PngButton*>(QStringLiteral("cancel"));
    ASSERT_NE(pCancel, nullptr);
    QTest::mouseClick(pCancel, Qt::LeftButton);

    // The window goes at once; the worker ends by itself afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pDialog.isNull());
    ASSERT_TRUE(WaitFinished(pTask));
    EXPECT_TRUE(pTask->IsCancelled());
    // What arrived stays under the .part name, ready to be continued, and the final name is not
    // taken before the package is complete.
    EXPECT_EQ(QFileInfo(AppPath(QStringLiteral("ToolDownload/9.zip.part"))).size(), 4096);
    EXPECT_FALSE(QFileInfo::exists(AppPath(QStringLiteral("ToolDownload/9.zip"))));
    EXPECT_FALSE(QFileInfo::exists(AppPath(QStringLiteral("LocalGameTool/9"))));
    EXPECT_TRUE(m_owner.m_installed.isEmpty());
}

// The window manager's close request (Alt+F4, the title bar's close box) is the close button's.
TEST_F(DownToolDlgTest, AWindowManagerCloseRequestClosesTheWindowAndCancels) {
    ServeStalled(m_server, "/slow/9.zip", 65536, 4096);
    ASSERT_TRUE(m_server.Start());

    QPointer<CDownToolDlg> pDialog = Open(Tool(9, QStringLiteral("/slow/9.zip")));
    const auto pTask = pDialog->Task();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Text(pDialog, "size").endsWith(QStringLiteral("已下载      4 KB")); }, 30000));
    QCloseEvent request;
    QCoreApplication::sendEvent(pDialog->windowHandle(), &request);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pDialog.isNull());
    ASSERT_TRUE(WaitFinished(pTask));
    EXPECT_TRUE(pTask->IsCancelled());
    EXPECT_FALSE(QFileInfo::exists(AppPath(QStringLiteral("LocalGameTool/9"))));
}

// Many small blocks, a few milliseconds apart, then the transfer stalls: the figures change once a
// tick at most, and the tick after the last block shows where it stopped.
TEST_F(DownToolDlgTest, FiguresFollowTheDownloadOnATimerWithTheNewestFigures) {
    constexpr size_t BLOCK = 1024;
    constexpr size_t BLOCKS = 40;
    m_server.Routes().Get("/paced/11.zip", [this](const httplib::Request&,
                                                  httplib::Response& response) {
        response.set_content_provider(
            64 * BLOCK, "application/zip", [this](size_t nOffset, size_t, httplib::DataSink& sink) {
                if (nOffset >= BLOCKS * BLOCK) {
                    m_server.WaitForShutdown();
                    return false;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return sink.write(std::string(BLOCK, 'p').data(), BLOCK);
            });
    });
    ASSERT_TRUE(m_server.Start());

    QPointer<CDownToolDlg> pDialog = Open(Tool(11, QStringLiteral("/paced/11.zip")));
    const auto pTask = pDialog->Task();
    const CFiguresWatch watch(pDialog, pDialog->findChild<QLabel*>(QStringLiteral("size")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Text(pDialog, "size").endsWith(QStringLiteral("已下载     40 KB")); }, 30000));
    // The first figures, at the body's start, show at once; then one change a tick at most.
    const QList<CFiguresWatch::Change>& changes = watch.Changes();
    ASSERT_GE(changes.size(), 3);
    for (qsizetype i = 2; i < changes.size(); ++i)
        EXPECT_GT(changes[i].nTick, changes[i - 1].nTick) << "change " << i;
    // A tick every 250 ms at the most: a timer that is late is not made up for.
    EXPECT_LE(changes.back().nTick, changes.back().nMs / 250);
    pDialog->close();
    ASSERT_TRUE(WaitFinished(pTask));
}

// The window is closed once the package is unpacked, while the worker is about to swap it in, or
// once the tool was announced: the cancel either wins, and the older installation stays with
// nothing announced or started, or it loses, and the tool is installed, announced and started.
TEST_F(DownToolDlgTest, ACancelAfterTheUnpackEitherWinsWholeOrLosesWhole) {
    Serve("/tools/12.zip", ToolPackage());
    ASSERT_TRUE(m_server.Start());
    const struct {
        const char* pszName;
        bool bAfterAnnounce;
    } cases[] = {{"unpacked, not yet swapped in", false}, {"announced", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        QDir(ToolFolder(12)).removeRecursively();
        m_owner.m_installed.clear();
        InstallOlderVersion(12);
        const QMap<QString, QByteArray> before = FolderContents(ToolFolder(12));
        const CGameTool tool = Tool(12, QStringLiteral("/tools/12.zip"));
        QPointer<CDownToolDlg> pDialog = Open(tool);
        const auto pTask = pDialog->Task();
        const auto Close = [&] {
            QTest::mouseClick(pDialog->findChild<PngButton*>(QStringLiteral("cancel")),
                              Qt::LeftButton);
        };
        if (c.bAfterAnnounce) {
            QObject::connect(pDialog, &CDownToolDlg::ToolInstalled, pDialog, Close);
        } else {
            // The UI thread held until the worker has unpacked everything and waits for it.
            QObject::connect(pTask.get(), &CToolDownloadTask::TransferStarted, pDialog, [&] {
                const QString strLast = StagingFolderBeside(ToolFolder(12)) + u"/data/readme.txt"_s;
                QElapsedTimer unpacked;
                while (FolderContents(ToolFolder(12)) == before) {
                    if (QFileInfo(strLast).size() < 6)
                        unpacked.invalidate();
                    else if (!unpacked.isValid())
                        unpacked.start();
                    else if (unpacked.elapsed() > 50)
                        break;
                }
                Close();
            });
        }
        ASSERT_TRUE(WaitFinished(pTask));
        EXPECT_TRUE(WaitGone(pDialog));
        EXPECT_FALSE(QFileInfo::exists(StagingFolderBeside(ToolFolder(12))));
        if (c.bAfterAnnounce) {
            EXPECT_EQ(m_owner.m_installed, QList{tool});
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QFileInfo(ToolFolder(12) + u"/started.txt"_s).size() > 0; }, 30000));
        } else {
            EXPECT_TRUE(pTask->IsCancelled());
            EXPECT_TRUE(m_owner.m_installed.isEmpty());
            EXPECT_EQ(FolderContents(ToolFolder(12)), before);
        }
    }
}

// jovra-server behind a relay that stalls the first transfer half-way; the window is closed there,
// and the next download of the tool asks only for the rest, unless the package changed meanwhile.
// A signed package's check covers the part kept from before as well.
TEST_F(DownToolDlgTest, CancelledDownloadIsContinuedOrRestartedWhenThePackageChanged) {
    const QByteArray first = BulkyToolPackage("first");
    const QByteArray changed = BulkyToolPackage("changed");
    const qint64 nHeld = first.size() / 2;
    const struct {
        const char* szCase;
        int nId;
        bool bChanged;
        bool bSigned;
    } cases[] = {{"same package", 20, false, false},
                 {"package changed in between", 21, true, false},
                 {"same package, signed", 2030, false, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szCase);
        const QString strName = u"files/packages/%1.zip"_s.arg(test.nId);
        const QString strPackage = AppPath(u"ToolDownload/%1.zip"_s.arg(test.nId));
        ServerHarness server;
        server.Catalog().Write(strName, first);
        QTemporaryDir keys;
        m_strPackageKey.clear();
        if (test.bSigned) {
            QString strMessage;
            ASSERT_TRUE(MakeServerKeys(keys.path(), strMessage));
            server.Catalog().AddTool(test.nId, 191, 0, 101, {},
                                     {{u"url"_s, u"packages/%1.zip"_s.arg(test.nId)}});
            server.SetSignKey(keys.filePath(u"jovra.key"_s));
            m_strPackageKey = QString::fromLatin1(
                ReadFileBytes(keys.filePath(u"jovra.pub"_s)).split('\n').value(1));
        }
        ASSERT_TRUE(server.Start());
        HoldingRelay relay(server.HttpPort(), nHeld);
        ASSERT_TRUE(relay.Start());
        CGameTool tool = Tool(test.nId, {});
        tool.m_strUrl = relay.Url(u'/' + strName);

        QPointer<CDownToolDlg> pDialog = Open(tool);
        std::shared_ptr<const CToolDownloadTask> pTask = pDialog->Task();
        qint64 nArrived = 0;
        QObject::connect(pTask.get(), &CTask::ProgressChanged, &m_owner,
                         [&nArrived](qint64 nDone, qint64) { nArrived = nDone; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return nArrived == nHeld; }, 30000));
        QTest::mouseClick(pDialog->findChild<PngButton*>(QStringLiteral("cancel")), Qt::LeftButton);
        ASSERT_TRUE(WaitFinished(pTask));
        EXPECT_EQ(ReadFileBytes(strPackage + u".part"_s), first.left(nHeld));
        EXPECT_FALSE(QFileInfo::exists(strPackage));
        EXPECT_FALSE(QFileInfo::exists(ToolFolder(test.nId)));

        if (test.bChanged)
            server.Catalog().Write(strName, changed);
        pDialog = Open(tool);
        pTask = pDialog->Task();
        QStringList shownAtStart;
        QObject::connect(pTask.get(), &CToolDownloadTask::TransferStarted, &m_owner,
                         [&] { shownAtStart << Text(pDialog, "speed") << Text(pDialog, "size"); });
        ASSERT_TRUE(WaitFinished(pTask));
        ASSERT_TRUE(WaitGone(pDialog)) << Text(pDialog, "speed").toStdString();

        const QByteArray expected = test.bChanged ? changed : first;
        EXPECT_EQ(ReadFileBytes(strPackage), expected);
        EXPECT_FALSE(QFileInfo::exists(strPackage + u".part"_s));
        EXPECT_FALSE(QFileInfo::exists(strPackage + u".part.meta"_s));
        EXPECT_EQ(ReadFileBytes(ToolFolder(test.nId) + u"/version.txt"_s),
                  test.bChanged ? "changed" : "first");
        EXPECT_TRUE(m_prompts.MessagePrompts().isEmpty());
        // The package twice, each time after its signature when signed; only the second asked
        // for a range.
        const QList<QJsonObject> lines = AwaitRequestLines(server, u"file"_s, test.bSigned ? 4 : 2);
        ASSERT_EQ(lines.size(), test.bSigned ? 4 : 2);
        const auto itResumed =
            std::find_if(lines.begin(), lines.end(),
                         [](const QJsonObject& line) { return line.contains(u"range"_s); });
        ASSERT_NE(itResumed, lines.end());
        EXPECT_EQ((*itResumed)[u"status"_s].toInt(), test.bChanged ? 200 : 206);
        EXPECT_EQ((*itResumed)[u"bytes"_s].toInteger(),
                  test.bChanged ? changed.size() : first.size() - nHeld);
        // The figures start at the share already held; those bytes are no speed.
        const QStringList expectedAtStart =
            test.bChanged
                ? QStringList{u"速度：    0 KB/S  已完成  0 ％"_s,
                              u"文件大小：%1 KB，已下载      0 KB"_s.arg(changed.size() >> 10, 6)}
                : QStringList{
                      u"速度：    0 KB/S  已完成 %1 ％"_s.arg(nHeld * 100 / first.size(), 2),
                      u"文件大小：%1 KB，已下载 %2 KB"_s.arg(first.size() >> 10, 6)
                          .arg(nHeld >> 10, 6)};
        EXPECT_EQ(shownAtStart.join(u'|').toStdString(), expectedAtStart.join(u'|').toStdString());
    }
}

TEST_F(DownToolDlgTest, FiguresAndBarAtHalfway) {
    // Half of 10240 bytes gives round figures: 10 KB in all, 5 KB done, 50 percent. The stall
    // keeps the window in this state while its picture is taken.
    ServeStalled(m_server, "/half/10.zip", 10240, 5120);
    ASSERT_TRUE(m_server.Start());

    QPointer<CDownToolDlg> pDialog = Open(Tool(10, QStringLiteral("/half/10.zip")));
    const auto pTask = pDialog->Task();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Text(pDialog, "size") == QStringLiteral("文件大小：    10 KB，已下载      5 KB");
        },
        30000));
    EXPECT_TRUE(Text(pDialog, "speed").endsWith(QStringLiteral("KB/S  已完成 50 ％")));

    // The bar of 308 × 23 at (25, 70) is filled over its left 154 pixels.
    const QImage image = pDialog->grab().toImage();
    // Compares each colour channel by itself and allows a small difference, so slight rounding in
    // the drawn gradient does not fail the test.
    const auto Near = [&](int x, int y, QRgb rgbExpected, int nTolerance = 8) {
        const QRgb rgb = image.pixel(x, y);
        return qAbs(qRed(rgb) - qRed(rgbExpected)) <= nTolerance &&
               qAbs(qGreen(rgb) - qGreen(rgbExpected)) <= nTolerance &&
               qAbs(qBlue(rgb) - qBlue(rgbExpected)) <= nTolerance;
    };
    // Asks just for the hue, as the brightness changes from row to row; grey, with three equal
    // channels, can never pass.
    const auto IsBlue = [&](int x, int y) {
        const QRgb rgb = image.pixel(x, y);
        return qBlue(rgb) > qRed(rgb) + 40;
    };
    const auto IsGrey = [&](int x, int y) {
        const QRgb rgb = image.pixel(x, y);
        return qRed(rgb) == qGreen(rgb) && qGreen(rgb) == qBlue(rgb);
    };
    // The four corners of the bar: it spans x 25 to 332 and y 70 to 92, with the filled colours on
    // the left and the empty ones on the right.
    EXPECT_TRUE(Near(25, 70, 0x79B7E0));
    EXPECT_TRUE(Near(25, 92, 0x1E5A8C));
    EXPECT_TRUE(Near(332, 70, 0xDCDCDC));
    EXPECT_TRUE(Near(332, 92, 0x646464));
    for (int y = 70; y < 93; ++y) {
        EXPECT_TRUE(IsBlue(25, y)) << y;
        // Half of 308 is 154, so the columns 25 to 178 are filled and 179 is the first empty one.
        // An error of a single pixel fails here.
        EXPECT_TRUE(IsBlue(178, y)) << y;
        EXPECT_TRUE(IsGrey(179, y)) << y;
    }
    // The upper half darkens downwards to its own end colour, the lower half starts lighter.
    EXPECT_TRUE(Near(100, 80, 0x3D91D5));
    EXPECT_TRUE(Near(100, 81, 0x3A8AD1, 12));

    pDialog->close();
    // The server sends nothing more until shutdown, so this wait relies on the close also ending
    // the task.
    ASSERT_TRUE(WaitFinished(pTask));
}

TEST_F(DownToolDlgTest, TwoDownloadsRunSideBySide) {
    // Guards nArrived and bTogether, which two handlers change on different server threads.
    std::mutex mutex;
    std::condition_variable cvArrived;
    int nArrived = 0;
    bool bTogether = true;
    const QByteArray package = ToolPackage();
    for (const std::string strPath : {"/pair/11.zip", "/pair/12.zip"}) {
        m_server.Routes().Get(strPath, [&, package](const httplib::Request&, httplib::Response& r) {
            // wait_for gives the lock back while it waits, which lets the other handler enter and
            // raise the count to 2.
            std::unique_lock lock(mutex);
            ++nArrived;
            cvArrived.notify_all();
            // Each answer waits for the other request, so one download alone cannot finish.
            if (!cvArrived.wait_for(lock, std::chrono::seconds(30), [&] { return nArrived == 2; }))
                bTogether = false;
            r.set_content(package.toStdString(), "application/zip");
        });
    }
    ASSERT_TRUE(m_server.Start());

    const CGameTool first = Tool(11, QStringLiteral("/pair/11.zip"));
    const CGameTool second = Tool(12, QStringLiteral("/pair/12.zip"));
    QPointer<CDownToolDlg> pFirst = Open(first);
    // Opened before anything waits for the first window; waiting in between would let the first
    // request run into its 30 seconds alone.
    QPointer<CDownToolDlg> pSecond = Open(second);
    const auto pFirstTask = pFirst->Task();
    const auto pSecondTask = pSecond->Task();
    ASSERT_TRUE(WaitFinished(pFirstTask));
    ASSERT_TRUE(WaitFinished(pSecondTask));
    EXPECT_TRUE(WaitGone(pFirst));
    EXPECT_TRUE(WaitGone(pSecond));

    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(bTogether);
    }
    EXPECT_EQ(m_owner.m_installed.size(), 2);
    // Either download may finish first, so the records are looked up without regard to their
    // order.
    EXPECT_TRUE(m_owner.m_installed.contains(first));
    EXPECT_TRUE(m_owner.m_installed.contains(second));
    for (const QString& strId : {QStringLiteral("11"), QStringLiteral("12")}) {
        EXPECT_EQ(ReadFileBytes(AppPath(QStringLiteral("ToolDownload/%1.zip").arg(strId))),
                  package);
        const QString strMarker =
            AppPath(QStringLiteral("LocalGameTool/%1/started.txt").arg(strId));
        // The programs start on their own after the windows have gone, so each marker file is
        // waited for separately.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(strMarker).size() > 0; }, 30000));
    }
}

} // namespace
