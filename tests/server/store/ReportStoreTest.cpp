#include "server/store/FiguresText.h"
#include "server/store/ReportSpool.h"
#include "server/store/ReportWrite.h"
#include "server/store/StoreSchema.h"
#include "tests/server/store/StoreFixture.h"
#include "tests/support/PostgresCluster.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kToday = 20'423; // 2025-12-01
constexpr qint64 kNoon = kToday * kDayMs + kDayMs / 2;

qint64 DayNoon(qint64 nDaysAgo) {
    return kNoon - nDaysAgo * kDayMs;
}

// Three desktops over four days: A and B start three days ago, A is offered 1.1 and takes it
// the next day, C is new two days ago, B is offered 1.1 today; tools run three days ago;
// two feedback reports today.
void RecordWeek(StoreFixture& fixture, ReportStore& store) {
    fixture.SetNow(DayNoon(3));
    StoreFixture::RecordAll(store,
                            {Startup(u"a"_s), VersionCheck(u"a"_s, u"1.0"_s, u"1.1"_s, u"500"_s),
                             Startup(u"b"_s), ToolRun(u"b"_s, 2005), ToolRun(u"a"_s, 2005),
                             ToolRun(u"a"_s, 3001)});
    fixture.SetNow(DayNoon(2));
    StoreFixture::RecordAll(store,
                            {Startup(u"a"_s), VersionCheck(u"a"_s, u"1.1"_s), Startup(u"c"_s),
                             VersionCheck(u"c"_s, u"1.0"_s, u"1.1"_s, u"500"_s)});
    fixture.SetNow(DayNoon(0));
    StoreFixture::RecordAll(store,
                            {Startup(u"b"_s), VersionCheck(u"b"_s, u"1.0"_s, u"1.1"_s, u"500"_s),
                             Feedback(u"c"_s, u"1001"_s, u"卡顿, \"很\"慢"_s)});
    fixture.SetNow(DayNoon(0) + 1000);
    StoreFixture::RecordAll(store, {Feedback(u"a"_s, u"1002"_s, u"ok"_s)});
}

void ExpectWeekFigures(const StoreFigures& figures) {
    ASSERT_EQ(figures.days.size(), 5);
    const QList<std::array<qint64, 4>> expected = {{kToday - 4, 0, 0, 0},
                                                   {kToday - 3, 2, 2, 2},
                                                   {kToday - 2, 2, 2, 1},
                                                   {kToday - 1, 0, 0, 0},
                                                   {kToday, 3, 1, 0}};
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const DayFigures& day = figures.days[i];
        EXPECT_EQ((std::array<qint64, 4>{day.nDay, day.nActive, day.nStarts, day.nNew}),
                  expected[i])
            << "day " << i;
    }
    ASSERT_EQ(figures.versions.size(), 2);
    EXPECT_EQ(figures.versions[0].strVersion, u"1.0"_s); // b today, c two days ago
    EXPECT_EQ(figures.versions[0].nLast7Days, 2);
    EXPECT_EQ(figures.versions[0].nLast30Days, 2);
    EXPECT_EQ(figures.versions[1].strVersion, u"1.1"_s);
    EXPECT_EQ(figures.versions[1].nLast7Days, 1);
    ASSERT_EQ(figures.offers.size(), 1);
    const ClientOffer& offer = figures.offers[0];
    EXPECT_EQ(offer.strVersion, u"1.1"_s);
    EXPECT_EQ(offer.strSerTime, u"500"_s);
    EXPECT_EQ(offer.nOffered, 3);
    EXPECT_EQ(offer.nAdopted, 1);
    EXPECT_EQ(offer.nNotAdoptedAfter24h, 1); // c; b was offered today
    ASSERT_EQ(figures.tools.size(), 2);
    EXPECT_EQ(figures.tools[0].nTool, 2005);
    EXPECT_EQ(figures.tools[0].nRuns, 2);
    EXPECT_EQ(figures.tools[1].nTool, 3001);
    ASSERT_EQ(figures.toolDays.size(), 2);
    EXPECT_EQ(figures.toolDays[0].nDay, kToday - 3);
    ASSERT_EQ(figures.feedback.size(), 2);
    EXPECT_EQ(figures.feedback[0].strText, u"ok"_s);
    EXPECT_EQ(figures.feedback[1].strMac, u"c"_s);
    EXPECT_EQ(figures.feedback[1].strGame, u"1001"_s);
    EXPECT_EQ(figures.feedback[1].strEntry, u"2"_s);
}

class ReportStoreTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override {
        if (!m_fixture.IsReady())
            FAIL() << m_fixture.Problem().toStdString();
    }
    StoreFixture m_fixture{GetParam()};
};

// The figures are the same read from the rows, from the summed-up days, and after a late row
// sent summed-up days back to be summed again.
TEST_P(ReportStoreTest, FiguresFromRowsAndFromSummedUpDaysAgree) {
    QString strError;
    std::unique_ptr<ReportStore> pStore = m_fixture.Open(strError);
    ASSERT_TRUE(pStore) << strError.toStdString();
    RecordWeek(m_fixture, *pStore);
    EXPECT_EQ(m_fixture.Count(u"SELECT COUNT(*) FROM reports"_s), 14);
    ExpectWeekFigures(m_fixture.Figures(5));

    pStore->RollUpNow();
    EXPECT_EQ(m_fixture.Count(u"SELECT rolled_until FROM rollup_state"_s), kToday - 1);
    ExpectWeekFigures(m_fixture.Figures(5));

    // A spooled start-up of a new desktop, three days late.
    const qint64 nLate = DayNoon(3) + 5000;
    pStore.reset();
    std::optional<ReportSpool> spool =
        ReportSpool::Open(m_fixture.Settings().strSpoolPath, strError);
    ASSERT_TRUE(spool);
    ASSERT_TRUE(spool->Append({ReportRow{7, 1, nLate, Startup(u"d"_s)}}));
    spool.reset();
    pStore = m_fixture.Open(strError);
    ASSERT_TRUE(pStore) << strError.toStdString();
    for (int nPass = 0; nPass < 2; ++nPass) {
        const StoreFigures figures = m_fixture.Figures(5);
        ASSERT_EQ(figures.days.size(), 5);
        EXPECT_EQ(figures.days[1].nActive, 3) << "pass " << nPass;
        EXPECT_EQ(figures.days[1].nNew, 3);
        EXPECT_EQ(figures.days[2].nNew, 1);
        pStore->RollUpNow();
    }
}

// Rows older than the retention go once their day is summed up; the day's figures stay.
TEST_P(ReportStoreTest, OldRowsArePrunedAndTheirDaysFiguresStay) {
    QString strError;
    std::unique_ptr<ReportStore> pStore = m_fixture.Open(strError);
    ASSERT_TRUE(pStore) << strError.toStdString();
    m_fixture.SetNow(DayNoon(401));
    StoreFixture::RecordAll(*pStore, {Startup(u"old"_s), Startup(u"old"_s)});
    m_fixture.SetNow(DayNoon(399));
    StoreFixture::RecordAll(*pStore, {Startup(u"kept"_s)});
    m_fixture.SetNow(kNoon);
    pStore->RollUpNow();
    EXPECT_EQ(m_fixture.Count(u"SELECT COUNT(*) FROM reports"_s), 1);
    std::optional<StoreDatabase> store = StoreDatabase::Open(m_fixture.Location(), strError);
    ASSERT_TRUE(store);
    const QList<DayFigures> days = ReportFigures(*store).Days(kToday - 401, kToday - 399);
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0].nStarts, 2);
    EXPECT_EQ(days[0].nNew, 1);
    EXPECT_EQ(days[2].nActive, 1);
}

TEST_P(ReportStoreTest, NewerSchemaIsRefusedAndLeftAlone) {
    QString strError;
    ASSERT_TRUE(m_fixture.Open(strError)) << strError.toStdString();
    {
        std::optional<StoreDatabase> store = StoreDatabase::Open(m_fixture.Location(), strError);
        ASSERT_TRUE(store);
        store->Run(u"INSERT INTO schema_version (version) VALUES (?)"_s,
                   {KnownSchemaVersion() + 1});
    }
    EXPECT_FALSE(m_fixture.Open(strError));
    EXPECT_TRUE(strError.contains(u"newer"_s)) << strError.toStdString();
    EXPECT_EQ(m_fixture.Count(u"SELECT MAX(version) FROM schema_version"_s),
              KnownSchemaVersion() + 1);
}

// A spool left by a server that ended while its store was away: written at the next start, in
// order, each row once even when part of it had reached the store; a torn last line was never
// acknowledged and is dropped.
TEST_P(ReportStoreTest, LeftoverSpoolIsWrittenOnceInOrder) {
    QString strError;
    m_fixture.SetNow(kNoon);
    {
        std::unique_ptr<ReportStore> pStore = m_fixture.Open(strError);
        ASSERT_TRUE(pStore);
    }
    const QList<ReportRow> rows = {ReportRow{9, 1, kNoon, Startup(u"a"_s)},
                                   ReportRow{9, 2, kNoon + 1, ToolRun(u"a"_s, 2005)},
                                   ReportRow{9, 3, kNoon + 2, Startup(u"b"_s)}};
    {
        std::optional<StoreDatabase> store = StoreDatabase::Open(m_fixture.Location(), strError);
        ASSERT_TRUE(store);
        WriteRows(*store, rows.mid(0, 1), kToday, 400);
    }
    {
        std::optional<ReportSpool> spool =
            ReportSpool::Open(m_fixture.Settings().strSpoolPath, strError);
        ASSERT_TRUE(spool);
        ASSERT_TRUE(spool->Append(rows));
        QFile file(spool->Path());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(ReportRow{9, 4, kNoon + 3, Startup(u"torn"_s)}.ToLine().left(20));
    }
    std::unique_ptr<ReportStore> pStore = m_fixture.Open(strError);
    ASSERT_TRUE(pStore) << strError.toStdString();
    EXPECT_EQ(m_fixture.Count(u"SELECT COUNT(*) FROM reports"_s), 3);
    EXPECT_EQ(m_fixture.Count(u"SELECT COUNT(*) FROM reports WHERE mac = 'torn'"_s), 0);
    EXPECT_EQ(m_fixture.Count(u"SELECT COUNT(*) FROM reports r JOIN reports s ON s.seq = r.seq + 1"
                              " WHERE s.id < r.id"_s),
              0);
    EXPECT_EQ(QFileInfo(m_fixture.Settings().strSpoolPath).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportStoreTest,
                         ::testing::Values(StoreFixture::Backend::Sqlite,
                                           StoreFixture::Backend::Postgres),
                         [](const auto& info) {
                             return info.param == StoreFixture::Backend::Sqlite ? "Sqlite"
                                                                                : "Postgres";
                         });

TEST(SqliteStoreTest, FileIsOwnerOnlyInWalMode) {
    StoreFixture fixture(StoreFixture::Backend::Sqlite);
    QString strError;
    std::unique_ptr<ReportStore> pStore = fixture.Open(strError);
    ASSERT_TRUE(pStore) << strError.toStdString();
    StoreFixture::RecordAll(*pStore, {Startup(u"a"_s)});
    const QFile::Permissions permissions = QFileInfo(fixture.Location().strPath).permissions();
    EXPECT_EQ(permissions &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    std::optional<StoreDatabase> store = StoreDatabase::Open(fixture.Location(), strError);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Value(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    EXPECT_EQ(store->Value(u"PRAGMA synchronous"_s).toInt(), 2); // FULL
}

// While the database refuses connections, reports are acknowledged from the spool; once it
// takes them again, they are in the store in the order they came, each once.
TEST(PostgresStoreTest, ReportsWaitInTheSpoolWhileTheDatabaseIsAway) {
    StoreFixture fixture(StoreFixture::Backend::Postgres);
    ASSERT_TRUE(fixture.IsReady()) << fixture.Problem().toStdString();
    QString strError;
    PostgresCluster* pCluster = PostgresCluster::Shared(strError);
    fixture.SetNow(kNoon);
    std::unique_ptr<ReportStore> pStore = fixture.Open(strError);
    ASSERT_TRUE(pStore) << strError.toStdString();
    StoreFixture::RecordAll(*pStore, {Startup(u"before"_s)});
    const QString strDb = fixture.Location().strDatabase;
    ASSERT_TRUE(
        pCluster->Admin(u"postgres"_s, u"ALTER DATABASE %1 ALLOW_CONNECTIONS false"_s.arg(strDb)));
    ASSERT_TRUE(
        pCluster->Admin(u"postgres"_s, u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                       " WHERE datname = '%1'"_s.arg(strDb)));
    QList<QJsonObject> entries;
    for (int i = 0; i < 40; ++i)
        entries.append(Startup(u"m%1"_s.arg(i)));
    StoreFixture::RecordAll(*pStore, entries);
    EXPECT_GT(QFileInfo(fixture.Settings().strSpoolPath).size(), 0);
    ASSERT_TRUE(
        pCluster->Admin(u"postgres"_s, u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(strDb)));
    StoreFixture::RecordAll(*pStore, {Startup(u"after"_s)});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fixture.Count(u"SELECT COUNT(*) FROM reports"_s) == 42; }, 10000));
    EXPECT_EQ(fixture.Count(u"SELECT COUNT(*) FROM reports"_s), 42);
    EXPECT_EQ(fixture.Count(u"SELECT COUNT(DISTINCT seq) FROM reports"_s), 42);
    EXPECT_EQ(fixture.Count(u"SELECT COUNT(*) FROM reports r JOIN reports s ON s.seq = r.seq + 1"
                            " WHERE s.id < r.id"_s),
              0);
    EXPECT_EQ(QFileInfo(fixture.Settings().strSpoolPath).size(), 0);
}

// A database that holds a write up is waited for only so long: the report is acknowledged from
// the spool, and written once the database lets go.
TEST(PostgresStoreTest, ASlowDatabaseDoesNotHoldTheReply) {
    StoreFixture fixture(StoreFixture::Backend::Postgres);
    ASSERT_TRUE(fixture.IsReady()) << fixture.Problem().toStdString();
    fixture.SetNow(kNoon);
    StoreSettings settings = fixture.Settings();
    settings.nWriteTimeoutMs = 300;
    QString strError;
    std::unique_ptr<ReportStore> pStore = ReportStore::Open(settings, strError);
    ASSERT_TRUE(pStore) << strError.toStdString();
    std::optional<StoreDatabase> blocker = StoreDatabase::Open(fixture.Location(), strError);
    ASSERT_TRUE(blocker && blocker->Db().transaction());
    blocker->Run(u"LOCK TABLE reports IN EXCLUSIVE MODE"_s);
    auto pDone = std::make_shared<std::promise<void>>();
    std::future<void> done = pDone->get_future();
    pStore->Record(Startup(u"waiting"_s), [pDone] { pDone->set_value(); });
    EXPECT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_GT(QFileInfo(settings.strSpoolPath).size(), 0);
    blocker->Db().rollback();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fixture.Count(u"SELECT COUNT(*) FROM reports"_s) == 1; }, 10000));
}

// Two servers' stores on one database, written from many threads at once: every row once, and the
// same figures from either.
TEST(PostgresStoreTest, TwoStoresOnOneDatabaseKeepEveryRowOnce) {
    StoreFixture fixture(StoreFixture::Backend::Postgres);
    ASSERT_TRUE(fixture.IsReady()) << fixture.Problem().toStdString();
    fixture.SetNow(kNoon);
    QString strError;
    std::unique_ptr<ReportStore> pFirst = fixture.Open(strError);
    StoreSettings second = fixture.Settings();
    second.strSpoolPath += u"-second"_s;
    std::unique_ptr<ReportStore> pSecond = ReportStore::Open(second, strError);
    ASSERT_TRUE(pFirst && pSecond) << strError.toStdString();
    std::vector<std::thread> writers;
    for (int nThread = 0; nThread < 8; ++nThread) {
        writers.emplace_back([&, nThread] {
            QList<QJsonObject> entries;
            for (int i = 0; i < 250; ++i)
                entries.append(Startup(u"t%1-%2"_s.arg(nThread).arg(i % 50)));
            StoreFixture::RecordAll(nThread % 2 ? *pFirst : *pSecond, entries);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    pFirst->RollUpNow();
    pSecond->RollUpNow();
    EXPECT_EQ(fixture.Count(u"SELECT COUNT(*) FROM reports"_s), 2000);
    const StoreFigures figures = fixture.Figures(1);
    ASSERT_EQ(figures.days.size(), 1);
    EXPECT_EQ(figures.days[0].nStarts, 2000);
    EXPECT_EQ(figures.days[0].nActive, 400);
    EXPECT_EQ(figures.days[0].nNew, 400);
}

TEST(StoreLocationTest, Addresses) {
    struct Case {
        QString strUrl;
        std::optional<StoreLocation::Kind> eKind;
        QString strPathOrHost = {};
        int nPort = 0;
        QString strDatabase = {};
    };
    const QList<Case> cases = {
        {u""_s, StoreLocation::Kind::Sqlite, u"/srv/jovra-reports.db"_s},
        {u"sqlite:/var/lib/r.db"_s, StoreLocation::Kind::Sqlite, u"/var/lib/r.db"_s},
        {u"off"_s, StoreLocation::Kind::Off},
        {u"postgresql://jovra@db.example:6543/reports"_s, StoreLocation::Kind::Postgres,
         u"db.example"_s, 6543, u"reports"_s},
        {u"postgresql://jovra@%2Frun%2Fpg/reports"_s, StoreLocation::Kind::Postgres, u"/run/pg"_s,
         5432, u"reports"_s},
        {u"postgresql://jovra:secret@db/reports"_s, std::nullopt},
        {u"postgresql://db/reports"_s, std::nullopt},
        {u"postgresql://jovra@db:99999/reports"_s, std::nullopt},
        {u"mysql://jovra@db/reports"_s, std::nullopt},
    };
    for (const Case& one : cases) {
        QString strError;
        const std::optional<StoreLocation> location =
            ParseStoreLocation(one.strUrl, u"/srv/catalog"_s, strError);
        ASSERT_EQ(location.has_value(), one.eKind.has_value()) << one.strUrl.toStdString();
        if (!location) {
            EXPECT_FALSE(strError.isEmpty());
            continue;
        }
        EXPECT_EQ(location->eKind, *one.eKind);
        if (location->eKind == StoreLocation::Kind::Sqlite) {
            EXPECT_EQ(location->strPath, one.strPathOrHost);
        }
        if (location->eKind == StoreLocation::Kind::Postgres) {
            EXPECT_EQ(location->strHost, one.strPathOrHost);
            EXPECT_EQ(location->nPort, one.nPort);
            EXPECT_EQ(location->strDatabase, one.strDatabase);
        }
    }
}

TEST(FiguresTextTest, CsvQuotesAndJsonParses) {
    StoreFigures figures;
    figures.nFirstDay = figures.nLastDay = kToday;
    figures.days = {{kToday, 3, 4, 1}};
    figures.feedback = {{kNoon, u"a"_s, u"1001"_s, u"2"_s, u"卡顿, \"很\"慢\n再见"_s}};
    const QString strCsv = QString::fromUtf8(FormatFigures(figures, FiguresFormat::Csv));
    EXPECT_TRUE(strCsv.contains(u"day,2025-12-01,3,4,1\n"_s)) << strCsv.toStdString();
    EXPECT_TRUE(strCsv.contains(u",\"卡顿, \"\"很\"\"慢\n再见\"\n"_s)) << strCsv.toStdString();
    const QJsonObject json =
        QJsonDocument::fromJson(FormatFigures(figures, FiguresFormat::Json)).object();
    EXPECT_EQ(json.value(u"days"_s).toArray().at(0).toObject().value(u"active"_s).toInt(), 3);
    EXPECT_EQ(json.value(u"feedback"_s).toArray().at(0).toObject().value(u"text"_s).toString(),
              figures.feedback[0].strText);
}

} // namespace
