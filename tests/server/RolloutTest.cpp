#include "common/net/ReportConnection.h"
#include "common/net/ReportFraming.h"
#include "server/publish/PublishCommand.h"
#include "server/rollout/RolloutChoice.h"
#include "tests/support/ReportFixtures.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ZipFixture.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const ClientRelease kNew{u"1.2"_s, 900, u"packages/JovraClient-1.2.zip"_s};
const ClientRelease kOld{u"1.1"_s, 500, u"packages/JovraClient-1.1.zip"_s};

QString MacText(int nDesktop) {
    return u"0-1a-2b-%1-%2-5e"_s.arg(nDesktop / 256, 0, 16).arg(nDesktop % 256, 0, 16);
}

TEST(RolloutChoiceTest, ADesktopIsOfferedTheNewClientOnlyInsideItsShare) {
    QString strInside;
    QString strOutside;
    for (int i = 0; strInside.isEmpty() || strOutside.isEmpty(); ++i) {
        (RolloutBucket(MacText(i), kNew.nSerTime) < 2000 ? strInside : strOutside) = MacText(i);
    }
    const auto offered = [](const QString& strMac, ClientRollout rollout) {
        const std::optional<ClientRelease> client = ClientOffered(kNew, rollout, strMac);
        return client ? client->nSerTime : 0;
    };
    const ClientRollout staged{20, false, {}, kOld, 0};
    EXPECT_EQ(offered(strInside, staged), 900);
    EXPECT_EQ(offered(strOutside, staged), 500);
    EXPECT_EQ(offered(strInside.toUpper(), staged), 900);
    EXPECT_EQ(offered(strInside, {20, true, u"halted"_s, kOld, 0}), 500);
    EXPECT_EQ(offered(strOutside, {20, false, {}, std::nullopt, 0}), 0);
    EXPECT_EQ(offered(strOutside, {100, false, {}, std::nullopt, 0}), 900);
    EXPECT_EQ(offered(strInside, {0, false, {}, kOld, 0}), 500);
    EXPECT_EQ(ClientOffered(std::nullopt, staged, strInside), std::nullopt);
}

TEST(RolloutChoiceTest, EachReleasePicksItsOwnShare) {
    int nSame = 0;
    for (int i = 0; i < 1000; ++i)
        nSame += (RolloutBucket(MacText(i), 900) < 5000) == (RolloutBucket(MacText(i), 901) < 5000);
    // Independent halves agree about half of the time.
    EXPECT_GT(nSame, 400);
    EXPECT_LT(nSame, 600);
}

// Simulated desktops, each with a MAC of its own, asking the real server; publish stages the
// client.
class StagedRolloutTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server.Catalog().SetClient({{u"version"_s, kOld.strVersion},
                                      {u"sertime"_s, kOld.nSerTime},
                                      {u"package"_s, kOld.strPackage}});
        ASSERT_TRUE(WriteFileBytes(m_strPackage, "PK\5\6" + QByteArray(18, '\0')));
        ASSERT_TRUE(m_server.Start());
    }

    void Publish(const QStringList& args) {
        QString strOut;
        QString strErr;
        QTextStream out(&strOut);
        QTextStream err(&strErr);
        ASSERT_EQ(
            RunPublish(QStringList{u"--catalog"_s, m_server.Catalog().Path()} + args, out, err), 0)
            << strErr.toStdString();
    }

    // The desktops, among kDesktops on the old client, that are told of the new one.
    QSet<int> OfferedTheNewClient() const {
        QSet<int> offered;
        for (int i = 0; i < kDesktops; ++i) {
            const QByteArray mac = QByteArray::fromHex("001a2b00005e");
            QByteArray own = mac;
            own[3] = char(i / 256);
            own[4] = char(i % 256);
            ReportConnection connection(LocalReportServer(m_server.ReportPort()),
                                        {[own] { return own; }, [] { return u"10.0.0.1"_s; }});
            const std::optional<QString> reply =
                connection.ReportExchange(ReportType::Version, {u"500"_s, u"1.1"_s});
            EXPECT_TRUE(reply);
            const QStringList fields = reply ? SplitFields(*reply, DC1) : QStringList();
            if (fields.value(3) == u"1" && fields.value(4) != u"500")
                offered.insert(i);
        }
        return offered;
    }

    // Within 4.5 standard deviations of a binomial count.
    static void ExpectShare(qsizetype nCount, double dShare) {
        const double dMean = kDesktops * dShare;
        const double dBound = 4.5 * std::sqrt(kDesktops * dShare * (1 - dShare));
        EXPECT_GT(nCount, dMean - dBound);
        EXPECT_LT(nCount, dMean + dBound);
    }

    static constexpr int kDesktops = 1000;
    ServerHarness m_server;
    QTemporaryDir m_packages;
    const QString m_strPackage = m_packages.filePath(u"JovraClient-1.2.zip"_s);
};

TEST_F(StagedRolloutTest, TheShareIsStableAndWideningKeepsIt) {
    Publish({u"client"_s, u"publish"_s, u"--package"_s, m_strPackage, u"--version"_s, u"1.2"_s,
             u"--rollout"_s, u"20"_s});
    const QSet<int> first = OfferedTheNewClient();
    ExpectShare(first.size(), 0.2);
    EXPECT_EQ(OfferedTheNewClient(), first);

    Publish({u"client"_s, u"rollout"_s, u"50"_s});
    const QSet<int> wider = OfferedTheNewClient();
    ExpectShare(wider.size(), 0.5);
    EXPECT_TRUE(wider.contains(first));

    Publish({u"client"_s, u"halt"_s});
    EXPECT_TRUE(OfferedTheNewClient().isEmpty());
}

} // namespace
