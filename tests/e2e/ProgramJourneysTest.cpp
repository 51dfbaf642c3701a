#include "tests/e2e/ProgramJourney.h"
#include "tests/e2e/ServerProgram.h"
#include "tests/support/ClientPackage.h"
#include "tests/support/ReportCaptureServer.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"
#include "tests/support/ZipFixture.h"

#include "common/net/ReportFraming.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A port free a moment ago, for a program that must be told its port.
quint16 FreePort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// A copy of a catalog directory with the same modification times, as rsync -a makes it.
bool CopyCatalog(const QString& strFrom, const QString& strTo) {
    QDirIterator it(strFrom, QDir::Files, QDirIterator::Subdirectories);
    bool bCopied = true;
    while (it.hasNext()) {
        const QString strFile = it.next();
        const QString strTarget = strTo + strFile.mid(strFrom.size());
        QDir().mkpath(QFileInfo(strTarget).path());
        QFile copy(strTarget);
        bCopied =
            bCopied && QFile::copy(strFile, strTarget) && copy.open(QIODevice::ReadWrite) &&
            copy.setFileTime(QFileInfo(strFile).lastModified(), QFileDevice::FileModificationTime);
    }
    return bCopied;
}

// Two servers on copies of one catalog behind HAProxy in TCP mode, as an operator deploys them:
// they answer alike, and a desktop that talks only to the balancer synchronises through it.
TEST_F(ProgramJourneyTest, SynchronisesThroughALoadBalancerInFrontOfTwoServers) {
    CatalogFolder catalog;
    ASSERT_TRUE(CopyDemoCatalog(catalog, false));
    QTemporaryDir copyDir;
    ASSERT_TRUE(CopyCatalog(catalog.Path(), copyDir.path()));
    const quint16 nReportPort = FreePort();
    const quint16 nHttpPort = FreePort();
    const QString strBase = u"http://127.0.0.1:%1"_s.arg(nHttpPort);
    ServerProgram first(catalog.Path(), {u"--public-base"_s, strBase});
    ServerProgram second(copyDir.path(), {u"--public-base"_s, strBase});
    ASSERT_TRUE(first.AwaitListening());
    ASSERT_TRUE(second.AwaitListening());

    const QString strConfig = copyDir.filePath(u"haproxy.cfg"_s);
    QFile config(strConfig);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(u"defaults\n  mode tcp\n  timeout connect 5s\n  timeout client 30s\n"
                 "  timeout server 30s\n"
                 "listen reports\n  bind 127.0.0.1:%1\n  balance roundrobin\n"
                 "  server first 127.0.0.1:%2\n  server second 127.0.0.1:%3\n"
                 "listen web\n  bind 127.0.0.1:%4\n  balance roundrobin\n"
                 "  server first 127.0.0.1:%5\n  server second 127.0.0.1:%6\n"_s.arg(nReportPort)
                     .arg(first.ReportPort())
                     .arg(second.ReportPort())
                     .arg(nHttpPort)
                     .arg(first.HttpPort())
                     .arg(second.HttpPort())
                     .toUtf8());
    config.close();
    QProcess haproxy;
    haproxy.setProcessChannelMode(QProcess::ForwardedChannels);
    haproxy.start(u"haproxy"_s, {u"-db"_s, u"-f"_s, strConfig});
    ASSERT_TRUE(haproxy.waitForStarted(kProgramWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return RawExchange(nHttpPort, "GET / HTTP/1.0\r\n\r\n", false).startsWith("HTTP"); },
        kProgramWaitMs));

    const QList<QByteArray> requests{
        BuildRequest(ReportType::Version, {u"m"_s, u"i"_s, u""_s, u""_s}, u"GBK"_s),
        BuildRequest(ReportType::Catalog, {u"m"_s, u"i"_s, u"0"_s}, u"GBK"_s),
        BuildRequest(ReportType::Catalog, {u"m"_s, u"i"_s, u"1700000200"_s}, u"GBK"_s),
        BuildRequest(ReportType::Order, {u"m"_s, u"i"_s, u"0"_s}, u"GBK"_s),
        "GET /files/icons/1001.png HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /files/icons/1001.png HTTP/1.1\r\nRange: bytes=5-\r\n\r\n",
        "GET /jv_intro.php?aid=2005 HTTP/1.1\r\n\r\n",
    };
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const bool bHttp = requests[i].startsWith("GET");
        const QByteArray reply =
            RawExchange(bHttp ? first.HttpPort() : first.ReportPort(), requests[i], false);
        EXPECT_GT(reply.size(), 3) << i;
        EXPECT_EQ(RawExchange(bHttp ? second.HttpPort() : second.ReportPort(), requests[i], false),
                  reply)
            << i;
    }

    ASSERT_TRUE(WriteDeskSettings(m_folder, nReportPort));
    QProcess& desktop = m_launch.Start(u"Jovra_desk"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Synced(u"1700000400"_s); }, kProgramWaitMs));
    EXPECT_EQ(Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"SIZE"_s), u"12");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return m_folder.Exists(u"GameIcon/1012.png"_s); }, kProgramWaitMs));
    // Round robin: each server had a share of the desktop's requests and files.
    EXPECT_EQ(first.LogLines(u"request"_s).isEmpty(), false);
    EXPECT_EQ(second.LogLines(u"request"_s).isEmpty(), false);
    EXPECT_EQ(desktop.state(), QProcess::Running);
    haproxy.terminate();
    haproxy.waitForFinished(kProgramWaitMs);
}

TEST_F(ProgramJourneyTest, FirstStartIsReportedAndFillsTheCatalogs) {
    ServerHarness server;
    ASSERT_TRUE(CopyDemoCatalog(server.Catalog(), false));
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(WriteDeskSettings(m_folder, server.ReportPort()));

    QProcess& desktop = m_launch.Start(u"Jovra_desk"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Synced(u"1700000400"_s); }, kProgramWaitMs));

    const QList<QJsonObject> startups = RequestLines(server, u"startup"_s);
    ASSERT_EQ(startups.size(), 1);
    EXPECT_EQ(startups[0].value(u"firststart"_s).toString(), u"0");
    EXPECT_EQ(Value(u"usercfg.dat"_s, u"system"_s, u"firststart"_s), u"1");
    EXPECT_EQ(Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"SIZE"_s), u"12");
    EXPECT_EQ(Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"SIZE"_s), u"7");
    for (const QString& strIcon : {u"GameIcon/1001.png"_s, u"GameIcon/1012.png"_s,
                                   u"ToolIcon/2005.png"_s, u"ToolIcon/2006.png"_s})
        EXPECT_TRUE(m_folder.Exists(strIcon)) << strIcon.toStdString();
    EXPECT_TRUE(SecondStartEnds());
    EXPECT_EQ(desktop.state(), QProcess::Running);
}

// No report server at start: the first run's start-up report is refused. jovra-server, the real
// program, comes up on the desktop's port later and the retry timer's next run gets through.
TEST_F(ProgramJourneyTest, ServerComingUpLaterIsReachedByTheRetry) {
    CatalogFolder catalog;
    ASSERT_TRUE(CopyDemoCatalog(catalog, false));
    QTemporaryDir logDir;
    const QString strLog = logDir.filePath(u"server.log"_s);
    QTcpServer refusing;
    ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost, 0));
    const quint16 nPort = refusing.serverPort();
    ASSERT_TRUE(WriteDeskSettings(m_folder, nPort));

    QProcess& desktop = m_launch.Start(u"Jovra_desk"_s);
    ASSERT_TRUE(refusing.waitForNewConnection(kProgramWaitMs));
    delete refusing.nextPendingConnection();
    refusing.close();

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(JOVRA_SERVER_PROGRAM),
                 {u"--catalog"_s, catalog.Path(), u"--report-port"_s, QString::number(nPort),
                  u"--http-port"_s, u"0"_s, u"--log"_s, strLog, u"--store"_s,
                  u"sqlite:"_s + strLog + u".db"_s});
    ASSERT_TRUE(server.waitForStarted(kProgramWaitMs));
    const bool bReported = QTest::qWaitFor(
        [&] { return !RequestLines(strLog, u"startup"_s).isEmpty() && Synced(u"1700000400"_s); },
        kRetryWaitMs);
    server.terminate();
    server.waitForFinished(kProgramWaitMs);
    ASSERT_TRUE(bReported);
    EXPECT_EQ(RequestLines(strLog, u"startup"_s).size(), 1);
    EXPECT_EQ(Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"SIZE"_s), u"12");
    EXPECT_EQ(desktop.state(), QProcess::Running);
}

// A server that answers every request with far more than a reply may hold.
TEST_F(ProgramJourneyTest, DesktopOutlivesOversizedReplies) {
    ASSERT_TRUE(m_folder.Write(u"gamecfg.dat"_s, "[NETGAME]\nSIZE=0\n"));
    ReportCaptureServer bad({{QByteArray(150000, '7')}});
    ASSERT_TRUE(WriteDeskSettings(m_folder, bad.Port(), 2));

    QProcess& desktop = m_launch.Start(u"Jovra_desk"_s);
    // The whole run, each request answered: the game order follows the catalog request at once.
    const QList<QByteArray> requests = bad.WaitForRequests(4);
    ASSERT_GE(requests.size(), 4);
    std::vector<int> types; // -1 for bytes that are no request
    for (const QByteArray& request : requests.first(4)) {
        const auto parsed = ParseRequest(request, u"GBK"_s).request;
        types.push_back(parsed ? int(parsed->eType) : -1);
    }
    EXPECT_EQ(types, (std::vector<int>{int(ReportType::Startup), int(ReportType::Version),
                                       int(ReportType::Catalog), int(ReportType::Order)}));
    EXPECT_TRUE(SecondStartEnds());
    EXPECT_EQ(desktop.state(), QProcess::Running);
    EXPECT_EQ(m_folder.Read(u"gamecfg.dat"_s), "[NETGAME]\nSIZE=0\n");
}

// jovra-server announces client 2.0.0, whose package holds the real desktop and a marker. The
// desktop of 1.0.0 hands over to Jv_Update without asking, which replaces the installation and
// starts the new desktop; that one shows its upgrade report and keeps running.
TEST_F(ProgramJourneyTest, UpdateHandsOverAndTheNewDesktopReportsTheUpgrade) {
    const QByteArray baDesktop = m_folder.Read(u"Jovra_desk"_s);
    ASSERT_FALSE(baDesktop.isEmpty());
    QTemporaryDir zipDir;
    const QString strZip = zipDir.filePath(u"client.zip"_s);
    ASSERT_TRUE(WriteZip(strZip, {UnixEntry("Jovra_desk", baDesktop, 0100755),
                                  UnixEntry("marker.txt", "client 2.0.0", 0100644)}));
    ServerHarness server;
    AnnounceClientTwo(server.Catalog(), ReadFileBytes(strZip));
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(WriteDeskSettings(m_folder, server.ReportPort()));
    ASSERT_TRUE(m_folder.Write(u"usercfg.dat"_s, "[jovraver]\nversion=1.0.0\nsertime=1700000100\n"
                                                 "[system]\nautoupdate=1\n"));

    QProcess& desktop = m_launch.Start(u"Jovra_desk"_s);
    const qint64 nOldPid = desktop.processId();
    ASSERT_TRUE(desktop.waitForFinished(kProgramWaitMs));

    auto fnNewDesktop = [&] {
        const qint64 nPid = m_launch.RunningPid(u"Jovra_desk"_s);
        return nPid > 0 && nPid != nOldPid ? nPid : -1;
    };
    // The restarted desktop clears "old" as its upgrade report comes up.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return fnNewDesktop() > 0 && m_launch.RunningPid(u"Jv_Update"_s) < 0 &&
                   Value(u"usercfg.dat"_s, u"jovraver"_s, u"oldversion"_s) == u"1.0.0" &&
                   Value(u"usercfg.dat"_s, u"jovraver"_s, u"old"_s) != u"1";
        },
        kRetryWaitMs));
    const qint64 nNewPid = fnNewDesktop();
    EXPECT_EQ(m_folder.Read(u"marker.txt"_s), "client 2.0.0");
    EXPECT_EQ(m_folder.Read(u"Jovra_desk"_s), baDesktop);
    EXPECT_FALSE(m_folder.Exists(u"JovraClient-2.0.0.zip"_s));
    EXPECT_FALSE(m_folder.Exists(u".jovra-update/download"_s));
    EXPECT_FALSE(m_folder.Exists(u"update.ini"_s));
    EXPECT_EQ(Value(u"usercfg.dat"_s, u"jovraver"_s, u"version"_s), u"2.0.0");
    EXPECT_EQ(Value(u"usercfg.dat"_s, u"jovraver"_s, u"sertime"_s), u"1800000000");
    EXPECT_EQ(RequestLines(server, u"version"_s).value(0).value(u"newer"_s).toVariant().toString(),
              u"true");
    // Still the same desktop a while later: it answers a second start.
    EXPECT_TRUE(SecondStartEnds());
    EXPECT_EQ(m_launch.RunningPid(u"Jovra_desk"_s), nNewPid);
}

} // namespace
