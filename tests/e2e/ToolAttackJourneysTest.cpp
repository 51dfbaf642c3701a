// The real desktop with a package key, against a network attacker without the publisher's key:
// jovra-server signs a catalog in which each package is its own tool's or the client's, then the
// attacker edits the catalog and serves it, and a peer of the attacker's serves what jovra-server
// would not.
#include "common/net/ReportFraming.h"
#include "desk/catalog/view/TilePaging.h"
#include "desk/launch/ProgramLaunch.h"
#include "tests/e2e/ProgramJourney.h"
#include "tests/e2e/ServerProgram.h"
#include "tests/support/ClientPackage.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ReportCaptureServer.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/WineFixture.h"
#include "tests/support/XvfbDisplay.h"
#include "tests/support/ZipFixture.h"

#include <QImage>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOtherPackageTool = 2201; // publishes tool 2202's package
constexpr int kClientAsTool = 2203;     // publishes the client's package
constexpr int kBatchTool = 2204;        // markup in its texts, a batch name cmd would split
constexpr int kEndlessTool = 2205;      // its package never ends
const QPoint kToolTab(261, 52);
const QPoint kViewOrigin(2, 102);

// Whether any process opened the file since the watch began.
class OpenWatch {
public:
    explicit OpenWatch(const QString& strPath) : m_nFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        m_bWatching = m_nFd >= 0 && inotify_add_watch(m_nFd, QFile::encodeName(strPath).constData(),
                                                      IN_OPEN) >= 0;
    }
    ~OpenWatch() { close(m_nFd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool IsWatching() const { return m_bWatching; }
    bool Opened() const {
        char buffer[4096];
        return read(m_nFd, buffer, sizeof buffer) > 0;
    }

private:
    int m_nFd;
    bool m_bWatching = false;
};

QByteArray ToolZip(const QList<FixtureEntry>& entries) {
    QTemporaryDir dir;
    const QString strZip = dir.filePath(u"tool.zip"_s);
    return WriteZip(strZip, entries) ? ReadFileBytes(strZip) : QByteArray();
}

QByteArray MarkerToolZip() {
    return ToolZip({UnixEntry(
        "Tool/run.sh", "#!/bin/sh\ncd \"$(dirname \"$0\")\" && echo ran >> ran.log\n", 0100755)});
}

class ToolAttackJourneyTest : public ProgramJourneyTest {
protected:
    void SetUp() override {
        ProgramJourneyTest::SetUp();
        ASSERT_TRUE(m_keys.isValid());
        QImage red(200, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(RedImage()));
    }

    QString RedImage() const { return m_folder.OutsidePath(u"red.png"_s); }

    // The publisher's catalog, signed by jovra-server: tools 2201 (its own package), 2202,
    // 2204 and 2205, and client 2.0.0.
    void PublishSignedCatalog() {
        CatalogFolder& catalog = m_server.Catalog();
        catalog.Write(u"files/packages/a.zip"_s, MarkerToolZip());
        catalog.Write(u"files/packages/b.zip"_s, MarkerToolZip());
        catalog.Write(u"files/packages/e.zip"_s, MarkerToolZip());
        catalog.Write(
            u"files/packages/w.zip"_s,
            ToolZip({WindowsEntry("W/x&second.bat", "@echo off\r\necho first>first.txt\r\n"),
                     WindowsEntry("W/second.bat", "@echo off\r\necho second>second.txt\r\n")}));
        AnnounceClientTwo(catalog, ClientPackageBytes());
        const struct {
            int nId;
            const char* pszPackage;
            QString strExe;
        } tools[] = {{kOtherPackageTool, "a.zip", u"run.sh"_s},
                     {2202, "b.zip", u"run.sh"_s},
                     {kBatchTool, "w.zip", u"x&second.bat"_s},
                     {kEndlessTool, "e.zip", u"run.sh"_s}};
        for (const auto& tool : tools)
            AddTool(tool.nId, u"packages/"_s + QLatin1StringView(tool.pszPackage), tool.strExe);
        m_baKeyLine = MakeSigningKeys(m_keys.path());
        ServerProgram signer(catalog.Path(), {u"--sign-key"_s, m_keys.filePath(u"jovra.key"_s)});
        ASSERT_TRUE(signer.AwaitListening());
        ASSERT_EQ(signer.LogLines(u"signed"_s).size(), 5);
    }

    void AddTool(int nId, const QString& strUrl, const QString& strExe,
                 const QString& strTitle = {}, QJsonObject extra = {}) {
        extra.insert(u"url"_s, strUrl);
        extra.insert(u"exe"_s, strExe);
        extra.insert(u"version"_s, u"1.0"_s);
        m_server.Catalog().AddTool(nId, 187, 0, 1700001000 + nId, strTitle, extra);
    }

    // A file of the signed catalog, served by the attacker's own peer at strPath.
    void ServeFromCatalog(const std::string& strPath, const QString& strFile) {
        const std::string bytes =
            ReadFileBytes(m_server.Catalog().Path() + u"/files/"_s + strFile).toStdString();
        m_peer.Routes().Get(strPath, [bytes](const httplib::Request&, httplib::Response& response) {
            response.set_content(bytes, "application/zip");
        });
    }

    // What the attacker makes of the signed catalog, without the key.
    void EditCatalog() {
        CatalogFolder& catalog = m_server.Catalog();
        QFile::remove(catalog.Path() + u"/client.json"_s);
        catalog.RemoveTool(2202);
        AddTool(kOtherPackageTool, u"packages/b.zip"_s, u"run.sh"_s);
        const QString strMarkup = u"<img src=\"file://%1\">"_s.arg(RedImage());
        AddTool(kBatchTool, u"packages/w.zip"_s, u"x&second.bat"_s, strMarkup,
                {{u"info"_s, strMarkup}});
        ServeFromCatalog("/client.zip", ClientTwoPackage());
        ServeFromCatalog("/client.zip.minisig", ClientTwoPackage() + u".minisig"_s);
        m_peer.ServeEndless("/e.zip", m_nEndlessSent);
        ServeFromCatalog("/e.zip.minisig", u"packages/e.zip.minisig"_s);
        ASSERT_TRUE(m_peer.Start());
        AddTool(kClientAsTool, m_peer.Url(u"/client.zip"_s), u"Jovra_desk"_s);
        AddTool(kEndlessTool, m_peer.Url(u"/e.zip"_s), u"run.sh"_s);
    }

    QString XDo(const QStringList& args) const { return m_xvfb.XDoTool(args); }

    QStringList Windows(qint64 nPid) const {
        return XDo({u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(nPid), u""_s})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // The windows of the desktop that fnAct opens, once there are nCount; empty when fewer opened.
    QStringList WindowsOpenedBy(qint64 nPid, const std::function<void()>& fnAct, int nCount = 1,
                                int nWaitMs = kProgramWaitMs) const {
        const QStringList before = Windows(nPid);
        fnAct();
        QStringList opened;
        const bool bOpened = QTest::qWaitFor(
            [&] {
                opened = Windows(nPid);
                opened.removeIf(
                    [&](const QString& strWindow) { return before.contains(strWindow); });
                return opened.size() >= nCount;
            },
            nWaitMs);
        return bOpened ? opened : QStringList();
    }

    bool IsDownloadWindow(const QString& strWindow) const {
        return XDo({u"getwindowgeometry"_s, strWindow}).contains(u"Geometry: 360x200"_s);
    }

    void PointAt(int nTile, const QStringList& clicks = {}) const {
        const QPoint point = kViewOrigin + TileCell(nTile) + QPoint(TILE_W / 2, TILE_H / 2);
        XDo(QStringList{u"mousemove"_s, u"--window"_s, m_strMain, QString::number(point.x()),
                        QString::number(point.y())} +
            clicks);
    }

    // Double-clicks the tile and moves the download window it opens off the tiles; the windows
    // it opened, once there are nCount.
    QStringList OpenDownload(qint64 nPid, int nTile, int nCount = 1, int nWaitMs = kProgramWaitMs) {
        const QStringList opened = WindowsOpenedBy(
            nPid,
            [&] {
                PointAt(nTile, {u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s});
            },
            nCount, nWaitMs);
        for (const QString& strWindow : opened) {
            if (IsDownloadWindow(strWindow))
                XDo({u"windowmove"_s, strWindow, u"880"_s,
                     QString::number(20 + 220 * m_nDownloads++)});
        }
        return opened;
    }

    // The tool's tile index in the tool view, which lists Normalcfg.dat in its order.
    int TileOf(int nId) const {
        for (int i = 1; i <= 20; ++i) {
            if (Value(u"Normalcfg.dat"_s, u"NormalTool"_s, QString::number(i)) ==
                QString::number(nId))
                return i - 1;
        }
        return -1;
    }

    // The installation but for the catalogs and notes (*.dat), which the desktop writes.
    QMap<QString, QByteArray> Installation() const {
        QMap<QString, QByteArray> files = FolderContents(m_folder.AppDir());
        files.removeIf(
            [](auto it) { return it.key().endsWith(u".dat") || it.key().endsWith(u".dat.lock"); });
        return files;
    }

    QTemporaryDir m_keys;
    QByteArray m_baKeyLine;
    ServerHarness m_server;
    LocalHttpServer m_peer;
    std::atomic<qint64> m_nEndlessSent{0};
    XvfbDisplay m_xvfb;
    QString m_strMain;
    int m_nDownloads = 0;
};

TEST_F(ToolAttackJourneyTest, NothingOfTheAttackersIsInstalledRunOrShownAsMarkup) {
    if (m_xvfb.Display().isEmpty())
        GTEST_SKIP() << "Xvfb did not start";
    ASSERT_NO_FATAL_FAILURE(PublishSignedCatalog());
    ASSERT_NO_FATAL_FAILURE(EditCatalog());
    ASSERT_TRUE(m_server.Start());
    ASSERT_TRUE(WriteDeskSettings(m_folder, m_server.ReportPort()));
    ASSERT_TRUE(m_folder.Write(u"jovra.ini"_s, m_folder.Read(u"jovra.ini"_s) +
                                                   "[security]\npackage_key=" + m_baKeyLine +
                                                   '\n'));
    // Wine is there for the batch file, so that a cmd split would run second.bat.
    const QString strPrefix = SharedWinePrefix();
    ASSERT_FALSE(strPrefix.isEmpty());
    ASSERT_TRUE(QFile::link(strPrefix, InstallationWinePrefix(m_folder.AppDir())));
    // Another user holds the fixed names a shared temporary folder would give the instance: folders
    // in their place, which no socket or lock can take whoever owns them; owned by nobody when the
    // test runs as root.
    const QString strTmp = m_folder.OutsidePath(u"tmp"_s);
    for (const QString& strName : {m_launch.InstanceName(), m_launch.InstanceName() + u".lock"_s}) {
        const QString strSquat = strTmp + u'/' + strName;
        ASSERT_TRUE(QDir().mkpath(strSquat));
        if (geteuid() == 0) {
            ASSERT_EQ(chown(QFile::encodeName(strSquat).constData(), 65534, 65534), 0);
        }
    }
    m_launch.UnsetVariable(u"XDG_RUNTIME_DIR"_s);
    m_launch.SetVariable(u"TMPDIR"_s, strTmp);
    m_launch.SetVariable(u"XDG_CACHE_HOME"_s, m_folder.OutsidePath(u"cache"_s));
    const OpenWatch imageOpened(RedImage());
    ASSERT_TRUE(imageOpened.IsWatching());
    const QMap<QString, QByteArray> before = Installation();

    m_launch.ShowOn(m_xvfb.Display());
    QProcess& desk = m_launch.Start(u"Jovra_desk"_s);
    const qint64 nPid = desk.processId();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            m_strMain = XDo({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^Jovra游戏桌面$"_s});
            return !m_strMain.isEmpty() &&
                   Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"SIZE"_s) == u"4";
        },
        kProgramWaitMs));
    EXPECT_TRUE(SecondStartEnds());
    // Mix and match: another tool's signed package, and the client's, as this tool's. The main
    // window may still be taking the synchronisation's end when the first clicks come.
    bool bOpened = false;
    for (int nTry = 0; nTry < 3 && !bOpened; ++nTry) {
        XDo({u"mousemove"_s, u"--window"_s, m_strMain, QString::number(kToolTab.x()),
             QString::number(kToolTab.y()), u"click"_s, u"1"_s});
        bOpened = OpenDownload(nPid, TileOf(kOtherPackageTool), 1, 5000).size() == 1;
    }
    EXPECT_TRUE(bOpened);
    ASSERT_EQ(OpenDownload(nPid, TileOf(kClientAsTool)).size(), 1);
    // Endless data: stopped once past the signed size.
    ASSERT_EQ(OpenDownload(nPid, TileOf(kEndlessTool)).size(), 1);
    const qint64 nSignedSize =
        QFileInfo(m_server.Catalog().Path() + u"/files/packages/e.zip"_s).size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_nEndlessSent > nSignedSize; }, kProgramWaitMs));

    // Markup in the INFO, as the tile's tooltip shows it.
    EXPECT_EQ(WindowsOpenedBy(nPid, [&] { PointAt(TileOf(kBatchTool)); }).size(), 1);
    // Markup in the title, as the download window shows it; then the batch file cmd would split.
    // The download window and the message box that says the program cannot run.
    QStringList opened = OpenDownload(nPid, TileOf(kBatchTool), 2);
    opened.removeIf([&](const QString& strWindow) { return IsDownloadWindow(strWindow); });
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(XDo({u"getwindowname"_s, opened.value(0)}), u"Jovra_desk"_s);
    EXPECT_FALSE(imageOpened.Opened());
    EXPECT_TRUE(m_folder.Exists(u"LocalGameTool/2204/x&second.bat"_s));
    EXPECT_FALSE(m_folder.Exists(u"LocalGameTool/2204/second.txt"_s));
    EXPECT_FALSE(m_folder.Exists(u"LocalGameTool/2204/first.txt"_s));
    EXPECT_EQ(desk.state(), QProcess::Running);
    desk.kill();
    desk.waitForFinished();

    QMap<QString, QByteArray> after = Installation();
    // The batch tool installed as it should.
    after.removeIf([](auto it) {
        return it.key().startsWith(u"LocalGameTool/2204") || it.key() == u"ToolDownload/2204.zip";
    });
    EXPECT_EQ(QStringList(after.keys()).join(u' ').toStdString(),
              QStringList(before.keys()).join(u' ').toStdString());
    EXPECT_TRUE(after == before);
    EXPECT_TRUE(QFileInfo(strTmp + u'/' + m_launch.InstanceName()).isDir());
    EXPECT_TRUE(QFileInfo(strTmp + u'/' + m_launch.InstanceName() + u".lock"_s).isDir());
}

// A catalog reply whose tool ids are the names of the default icons, each with an icon.
TEST_F(ToolAttackJourneyTest, IdsThatNameDefaultIconsOverwriteNothing) {
    m_peer.Routes().Get("/icon.png", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(ReadFileBytes(RedImage()).toStdString(), "image/png");
    });
    ASSERT_TRUE(m_peer.Start());
    m_server.Catalog().Write(u"files/packages/a.zip"_s, MarkerToolZip());
    // Tools of the type that shows its own icon.
    for (const int nId : {2301, 2302, 2303})
        m_server.Catalog().AddTool(nId, 191, 0, 1700001000 + nId, {},
                                   {{u"url"_s, u"packages/a.zip"_s},
                                    {u"exe"_s, u"run.sh"_s},
                                    {u"icon"_s, m_peer.Url(u"/icon.png"_s)}});
    ASSERT_TRUE(m_server.Start());
    const std::optional<QString> reply = m_server.Exchange(ReportType::Catalog, {u""_s});
    ASSERT_TRUE(reply);
    QStringList records = reply->split(DC2);
    for (QString& strRecord : records) {
        QStringList fields = strRecord.split(DC1);
        for (QString& strField : fields) {
            if (strField == u"2302")
                strField = u"defaultC"_s;
            else if (strField == u"2303")
                strField = u"defaultD"_s;
        }
        strRecord = fields.join(DC1);
    }
    const QString strAttack = records.join(DC2);
    ASSERT_TRUE(strAttack.contains(u"defaultD"_s));
    // Every other request goes on to jovra-server.
    ReportCaptureServer::Script script;
    script.fnReply = [&](const QByteArray& request) {
        const RequestParse parse = ParseRequest(request, u"GBK"_s);
        return parse.request && parse.request->eType == ReportType::Catalog
                   ? EncodeRequest(strAttack, u"GBK"_s)
                   : RawExchange(m_server.ReportPort(), request, false);
    };
    ReportCaptureServer attacker(script);
    ASSERT_TRUE(WriteDeskSettings(m_folder, attacker.Port()));
    const QMap<QString, QByteArray> before = Installation();

    QProcess& desk = m_launch.Start(u"Jovra_desk"_s);
    // The stamp is raised once the catalog's files are written.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return m_folder.Exists(u"ToolIcon/2301.png"_s) &&
                   !Value(u"usercfg.dat"_s, u"jovraver"_s, u"lasttime"_s).isEmpty();
        },
        kProgramWaitMs));
    EXPECT_EQ(desk.state(), QProcess::Running);
    desk.kill();
    desk.waitForFinished();
    QMap<QString, QByteArray> after = Installation();
    EXPECT_EQ(after.take(u"ToolIcon/2301.png"_s), ReadFileBytes(RedImage()));
    EXPECT_EQ(QStringList(after.keys()).join(u' ').toStdString(),
              QStringList(before.keys()).join(u' ').toStdString());
    EXPECT_TRUE(after == before);
}

} // namespace
