#include "tests/support/ReportFixtures.h"
#include "tests/support/ServerHarness.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

ReportIdentitySource Desktop(char cLast) {
    return {[cLast] { return QByteArray("\x00\x1a\x2b\x0c\x4d", 5) + cLast; },
            [] { return u"10.20.30.41"_s; }};
}

QJsonObject Stats(const QStringList& arguments) {
    QProcess stats;
    stats.start(QStringLiteral(JOVRA_SERVER_PROGRAM), QStringList{u"stats"_s} + arguments);
    EXPECT_TRUE(stats.waitForFinished(30000));
    EXPECT_EQ(stats.exitCode(), 0) << stats.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(stats.readAllStandardOutput()).object();
}

// Three desktops speak the report protocol to jovra-server; jovra-server stats counts what they
// said: desktop 1 starts twice, is offered the catalog's client and comes back with it.
TEST(StatsCommandTest, FiguresMatchWhatTheDesktopsReported) {
    ServerHarness harness;
    harness.Catalog().SetClient(
        {{u"version"_s, u"2.0"_s}, {u"sertime"_s, 900}, {u"package"_s, u"packages/c.zip"_s}});
    ASSERT_TRUE(harness.Start());
    const auto exchange = [&](char cDesktop, ReportType eType, const QStringList& fields) {
        ReportConnection connection(LocalReportServer(harness.ReportPort()), Desktop(cDesktop));
        const std::optional<QString> reply = connection.ReportExchange(eType, fields);
        EXPECT_TRUE(reply) << "desktop " << cDesktop << " type " << int(eType);
    };
    exchange(1, ReportType::Startup, {u"2027-01-03 10:00:00"_s, u"0"_s});
    exchange(1, ReportType::Version, {u"100"_s, u"1.0"_s});
    exchange(2, ReportType::Startup, {u"2027-01-03 10:00:01"_s, u"0"_s});
    exchange(2, ReportType::Version, {u"900"_s, u"2.0"_s});
    exchange(3, ReportType::Startup, {u"2027-01-03 10:00:02"_s, u"0"_s});
    exchange(2, ReportType::ToolRun, {u"2005"_s, u"0"_s, u"191"_s, u"2027-01-03 10:01:00"_s});
    exchange(3, ReportType::ToolRun, {u"2005"_s, u"0"_s, u"191"_s, u"2027-01-03 10:02:00"_s});
    exchange(3, ReportType::ToolRun, {u"3001"_s, u"1001"_s, u"188"_s, u"2027-01-03 10:03:00"_s});
    exchange(3, ReportType::Feedback, {u"2027-01-03 10:04:00"_s, u"1001"_s, u"3"_s, u"进不去"_s});
    exchange(1, ReportType::Startup, {u"2027-01-03 11:00:00"_s, u"1"_s});
    exchange(1, ReportType::Version, {u"900"_s, u"2.0"_s});
    exchange(1, ReportType::Feedback, {u"2027-01-03 11:04:00"_s, u"0"_s, u"1"_s, u"很好"_s});

    const QJsonObject figures = Stats(
        {u"--store"_s, u"sqlite:"_s + QFileInfo(harness.LogPath()).dir().filePath(u"reports.db"_s),
         u"--days"_s, u"1"_s, u"--format"_s, u"json"_s});
    const QJsonArray days = figures.value(u"days"_s).toArray();
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].toObject().value(u"active"_s).toInt(), 3);
    EXPECT_EQ(days[0].toObject().value(u"starts"_s).toInt(), 4);
    EXPECT_EQ(days[0].toObject().value(u"new"_s).toInt(), 3);
    const QJsonArray versions = figures.value(u"versions"_s).toArray();
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions[0].toObject().value(u"version"_s).toString(), u"2.0"_s);
    EXPECT_EQ(versions[0].toObject().value(u"last_7_days"_s).toInt(), 2);
    const QJsonArray clients = figures.value(u"clients"_s).toArray();
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients[0].toObject().value(u"version"_s).toString(), u"2.0"_s);
    EXPECT_EQ(clients[0].toObject().value(u"sertime"_s).toString(), u"900"_s);
    EXPECT_EQ(clients[0].toObject().value(u"offered"_s).toInt(), 1);
    EXPECT_EQ(clients[0].toObject().value(u"adopted"_s).toInt(), 1);
    const QJsonArray tools = figures.value(u"tools"_s).toArray();
    ASSERT_EQ(tools.size(), 2);
    EXPECT_EQ(tools[0].toObject().value(u"tool"_s).toInt(), 2005);
    EXPECT_EQ(tools[0].toObject().value(u"runs"_s).toInt(), 2);
    const QJsonArray feedback = figures.value(u"feedback"_s).toArray();
    ASSERT_EQ(feedback.size(), 2);
    EXPECT_EQ(feedback[0].toObject().value(u"text"_s).toString(), u"很好"_s);
    EXPECT_EQ(feedback[1].toObject().value(u"text"_s).toString(), u"进不去"_s);
    EXPECT_EQ(feedback[1].toObject().value(u"mac"_s).toString(), u"0-1a-2b-c-4d-3"_s);
    EXPECT_EQ(feedback[1].toObject().value(u"game"_s).toString(), u"1001"_s);

    // The server's config file names the same store.
    QFile config(QFileInfo(harness.LogPath()).dir().filePath(u"server.ini"_s));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[server]\ncatalog=" + harness.Catalog().Path().toUtf8() + "\nstore=sqlite:" +
                 QFileInfo(harness.LogPath()).dir().filePath(u"reports.db"_s).toUtf8() + "\n");
    config.close();
    EXPECT_EQ(
        Stats({u"--config"_s, config.fileName(), u"--days"_s, u"1"_s, u"--format"_s, u"json"_s}),
        figures);
}

TEST(StatsCommandTest, RefusesWhatItCannotRead) {
    QTemporaryDir dir;
    for (const QStringList& arguments :
         {QStringList{u"--store"_s, u"sqlite:"_s + dir.filePath(u"none.db"_s)},
          QStringList{u"--catalog"_s, dir.path(), u"--format"_s, u"xml"_s},
          QStringList{u"--catalog"_s, dir.path(), u"--days"_s, u"0"_s}, QStringList{}}) {
        QProcess stats;
        stats.start(QStringLiteral(JOVRA_SERVER_PROGRAM), QStringList{u"stats"_s} + arguments);
        ASSERT_TRUE(stats.waitForFinished(30000));
        EXPECT_NE(stats.exitCode(), 0) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(stats.readAllStandardError().isEmpty());
    }
}

} // namespace
