#include "server/guard/RolloutGuard.h"
#include "server/catalog/CatalogLoader.h"
#include "server/publish/PublishCommand.h"
#include "tests/server/store/StoreFixture.h"
#include "tests/support/CatalogFolder.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;

TEST(RolloutVerdictTest, HaltsOnceEnoughWereOfferedAndTooManyCameBack) {
    const RolloutLimits limits{50, 5};
    const struct {
        RolloutFigures figures;
        bool bHalts;
    } cases[] = {
        {{49, 49}, false}, {{50, 2}, false}, {{50, 3}, true},     {{100, 5}, false},
        {{100, 6}, true},  {{0, 0}, false},  {{1000, 50}, false}, {{1000, 51}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figures.nOffered);
        SCOPED_TRACE(c.figures.nNotAdopted);
        EXPECT_EQ(RolloutHaltReason(c.figures, limits).has_value(), c.bHalts);
    }
    EXPECT_EQ(RolloutHaltReason({60, 4}, limits),
              u"4 of 60 desktops offered it (6.7 %) came back on the old version, more than 5 %"_s);
}

class RolloutGuardTest : public ::testing::TestWithParam<StoreFixture::Backend> {
protected:
    void SetUp() override {
        if (!m_fixture.IsReady())
            FAIL() << m_fixture.Problem().toStdString();
        m_catalog.SetClient(
            {{u"version"_s, u"1.2"_s},
             {u"sertime"_s, 900},
             {u"package"_s, u"packages/JovraClient-1.2.zip"_s},
             {u"rollout"_s, 20},
             {u"previous"_s, QJsonObject{{u"version"_s, u"1.1"_s},
                                         {u"sertime"_s, 500},
                                         {u"package"_s, u"packages/JovraClient-1.1.zip"_s}}}});
        QString strError;
        m_pStore = m_fixture.Open(strError);
        ASSERT_TRUE(m_pStore) << strError.toStdString();
    }

    // Version requests at the minute after the first offer, as the report side records them.
    void AskAt(int nMinute, int nFirst, int nLast, const QString& strVersion, bool bOffered) {
        m_fixture.SetNow(m_nStart + nMinute * kMinuteMs);
        QList<QJsonObject> entries;
        for (int i = nFirst; i <= nLast; ++i)
            entries << VersionCheck(u"0-1a-2b-c-4d-%1"_s.arg(i, 0, 16), strVersion,
                                    bOffered ? u"1.2"_s : QString(),
                                    bOffered ? u"900"_s : QString());
        StoreFixture::RecordAll(*m_pStore, entries);
    }

    bool Check() {
        RolloutGuard guard({m_catalog.Path(),
                            m_fixture.Location(),
                            {50, 5},
                            60,
                            [this] { return m_fixture.Now(); },
                            [this](const QJsonObject& line) { m_log << line; }});
        return guard.CheckNow();
    }

    StoreFixture m_fixture{GetParam()};
    std::unique_ptr<ReportStore> m_pStore;
    CatalogFolder m_catalog;
    QList<QJsonObject> m_log;
    // Offers are made just before now, so that a resume by the operator, stamped in whole
    // seconds, comes after them.
    const qint64 m_nStart = QDateTime::currentMSecsSinceEpoch() - 2000;
};

TEST_P(RolloutGuardTest, AReleaseWhoseDesktopsComeBackOnTheOldVersionHaltsItselfAtTheThreshold) {
    AskAt(0, 1, 60, u"1.1"_s, true);
    // Back on the old version within 30 minutes, then taken: no failure.
    AskAt(10, 57, 60, u"1.1"_s, true);
    AskAt(20, 57, 60, u"1.2"_s, false);
    AskAt(40, 1, 52, u"1.2"_s, false);
    AskAt(40, 53, 55, u"1.1"_s, true);
    m_fixture.SetNow(m_nStart + 61 * kMinuteMs);
    EXPECT_FALSE(Check()); // 3 of 60
    AskAt(45, 56, 56, u"1.1"_s, true);
    m_fixture.SetNow(m_nStart + 61 * kMinuteMs);
    ASSERT_TRUE(Check()); // 4 of 60: above 5 %

    const ClientRollout rollout = LoadCatalog(m_catalog.Path()).rollout;
    EXPECT_TRUE(rollout.bHalted);
    EXPECT_TRUE(rollout.strHaltReason.startsWith(u"4 of 60 desktops"_s))
        << rollout.strHaltReason.toStdString();
    ASSERT_EQ(m_log.size(), 1);
    EXPECT_EQ(m_log[0][u"offered"].toInt(), 60);
    EXPECT_EQ(m_log[0][u"not_adopted"].toInt(), 4);
    EXPECT_FALSE(Check());

    // The operator resumes it: what the desktops did before no longer counts.
    QString strOut;
    QTextStream out(&strOut);
    QTextStream err(&strOut);
    ASSERT_EQ(RunPublish({u"--catalog"_s, m_catalog.Path(), u"client"_s, u"rollout"_s, u"20"_s},
                         out, err),
              0);
    EXPECT_FALSE(LoadCatalog(m_catalog.Path()).rollout.bHalted);
    EXPECT_FALSE(Check());
}

INSTANTIATE_TEST_SUITE_P(Backends, RolloutGuardTest,
                         ::testing::Values(StoreFixture::Backend::Sqlite,
                                           StoreFixture::Backend::Postgres),
                         [](const auto& info) {
                             return info.param == StoreFixture::Backend::Sqlite ? "Sqlite"
                                                                                : "Postgres";
                         });

} // namespace
