#include "tests/e2e/ProgramJourney.h"
#include "tests/e2e/ServerProgram.h"
#include "tests/support/CatalogFolder.h"
#include "tests/support/HaproxyBalancer.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ServerLogs.h"

#include "server/store/StoreDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString PostgresUrl(const StoreLocation& location) {
    return u"postgresql://"_s + location.strUser + u'@' +
           QString::fromLatin1(QUrl::toPercentEncoding(location.strHost)) + u':' +
           QString::number(location.nPort) + u'/' + location.strDatabase;
}

QJsonObject Stats(const QString& strStore) {
    QProcess stats;
    stats.start(
        QStringLiteral(JOVRA_SERVER_PROGRAM),
        {u"stats"_s, u"--store"_s, strStore, u"--days"_s, u"1"_s, u"--format"_s, u"json"_s});
    stats.waitForFinished(kProgramWaitMs);
    return QJsonDocument::fromJson(stats.readAllStandardOutput()).object();
}

// Two jovra-server programs on one PostgreSQL database behind HAProxy: three real desktops start
// and synchronise through the balancer, and forty start-up reports of ten other desktops follow.
// Every request both servers logged is in the store once, and the figures are what was reported.
TEST_F(ProgramJourneyTest, TwoServersBehindHaproxyKeepEveryReportOnce) {
    QString strError;
    std::unique_ptr<PostgresCluster> pCluster = PostgresCluster::Make(false, strError);
    ASSERT_TRUE(pCluster) << strError.toStdString();
    const StoreLocation location = pCluster->NewDatabase();
    const QString strStore = PostgresUrl(location);
    CatalogFolder catalog;
    ASSERT_TRUE(CopyDemoCatalog(catalog, false));
    ServerProgram first(catalog.Path(), {u"--store"_s, strStore});
    ServerProgram second(catalog.Path(), {u"--store"_s, strStore});
    ASSERT_TRUE(first.AwaitListening() && second.AwaitListening());
    const QStringList logPaths = {first.LogPath(), second.LogPath()};
    HaproxyBalancer balancer;
    ASSERT_TRUE(balancer.Start({first.ReportPort(), second.ReportPort()}, strError))
        << strError.toStdString();

    ASSERT_TRUE(WriteDeskSettings(m_folder, balancer.Port()));
    std::vector<std::unique_ptr<ProgramDir>> others;
    std::vector<std::unique_ptr<CProgramLaunch>> launches;
    for (int i = 0; i < 2; ++i) {
        others.push_back(std::make_unique<ProgramDir>());
        ASSERT_TRUE(StageProgramDirectory(*others.back()));
        ASSERT_TRUE(WriteDeskSettings(*others.back(), balancer.Port()));
        launches.push_back(std::make_unique<CProgramLaunch>(*others.back()));
    }
    m_launch.Start(u"Jovra_desk"_s);
    for (const std::unique_ptr<CProgramLaunch>& pLaunch : launches)
        pLaunch->Start(u"Jovra_desk"_s);
    const auto synced = [](const ProgramDir& dir) {
        return dir.Value(u"usercfg.dat"_s, u"jovraver"_s, u"pxtime"_s) == u"1700000400"_s;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return synced(m_folder) && synced(*others[0]) && synced(*others[1]); },
        kProgramWaitMs));
    for (int i = 0; i < 40; ++i) {
        const char cMac = char(i % 10);
        ReportConnection connection(
            LocalReportServer(balancer.Port()),
            {[cMac] { return QByteArray("\x02\x1a\x2b\x0c\x4d", 5) + cMac; },
             [] { return u"10.9.8.7"_s; }});
        ASSERT_TRUE(
            connection.ReportExchange(ReportType::Startup, {u"2027-01-03 12:00:00"_s, u"1"_s}));
    }

    qsizetype nLogged = 0;
    QSet<QString> macs;
    qsizetype nStarts = 0;
    for (const QString& strLog : logPaths) {
        qsizetype nThisServer = 0;
        for (const QString& strRequest : {u"startup"_s, u"version"_s, u"catalog"_s, u"order"_s}) {
            const QList<QJsonObject> lines = RequestLines(strLog, strRequest);
            nThisServer += lines.size();
            for (const QJsonObject& line : lines)
                macs.insert(line.value(u"mac"_s).toString());
            if (strRequest == u"startup"_s)
                nStarts += lines.size();
        }
        EXPECT_GT(nThisServer, 0) << "the balancer sent nothing to " << strLog.toStdString();
        nLogged += nThisServer;
    }
    EXPECT_EQ(nStarts, 43);
    std::optional<StoreDatabase> store = StoreDatabase::Open(location, strError);
    ASSERT_TRUE(store) << strError.toStdString();
    EXPECT_EQ(store->Value(u"SELECT COUNT(*) FROM reports"_s).toLongLong(), nLogged);
    EXPECT_EQ(store->Value(u"SELECT COUNT(DISTINCT origin) FROM reports"_s).toLongLong(), 2);

    const QJsonArray days = Stats(strStore).value(u"days"_s).toArray();
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].toObject().value(u"starts"_s).toInt(), 43);
    EXPECT_EQ(days[0].toObject().value(u"active"_s).toInt(), macs.size());
    EXPECT_EQ(days[0].toObject().value(u"new"_s).toInt(), macs.size());
}

} // namespace
