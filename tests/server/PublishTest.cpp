#include "common/sign/KeyPairFiles.h"
#include "common/sign/PackageStatement.h"
#include "common/sign/SignatureCheck.h"
#include "server/catalog/CatalogLoader.h"
#include "server/publish/PublishCommand.h"
#include "tests/support/CatalogFolder.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ZipFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct PublishRun {
    int nExit = 0;
    QString strOut;
    QString strErr;
};

// Every file of the catalog with its bytes, the lock aside.
QMap<QString, QByteArray> Snapshot(const QString& strDir) {
    QMap<QString, QByteArray> files;
    QDir dir(strDir);
    for (const QString& strName :
         dir.entryList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot)) {
        const QFileInfo info(dir.filePath(strName));
        if (info.isDir()) {
            const QMap<QString, QByteArray> inner = Snapshot(info.filePath());
            for (auto it = inner.begin(); it != inner.end(); ++it)
                files.insert(strName + u'/' + it.key(), it.value());
        } else if (strName != u".publish.lock") {
            files.insert(strName, ReadFileBytes(info.filePath()));
        }
    }
    return files;
}

class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_catalog.IsValid());
        ASSERT_TRUE(m_files.isValid());
    }

    PublishRun Publish(QStringList args) {
        args.prepend(m_catalog.Path());
        args.prepend(u"--catalog"_s);
        PublishRun run;
        QTextStream out(&run.strOut);
        QTextStream err(&run.strErr);
        run.nExit = RunPublish(args, out, err);
        return run;
    }

    QJsonObject Record(const QString& strRelative) const {
        QFile file(m_catalog.Path() + u'/' + strRelative);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }

    QString Zip(const QString& strName, const QList<FixtureEntry>& entries) {
        const QString strPath = m_files.filePath(strName);
        EXPECT_TRUE(WriteZip(strPath, entries));
        return strPath;
    }

    CatalogFolder m_catalog;
    QTemporaryDir m_files;
};

TEST_F(PublishTest, StampsChangesAboveEveryStampAndKeepsWhatAnUpdateDoesNotTouch) {
    const qint64 nFuture = QDateTime::currentSecsSinceEpoch() + 100000;
    m_catalog.AddGame(1001, 100, u"旧"_s, {{u"exe"_s, u"old.exe"_s}});
    // A record the server leaves out still holds a stamp the desktops may have seen.
    m_catalog.AddTool(2001, 191, 4444, nFuture);

    const PublishRun update = Publish({u"game"_s, u"update"_s, u"1001"_s, u"--title"_s, u"新"_s});
    ASSERT_EQ(update.nExit, 0) << update.strErr.toStdString();
    const QJsonObject game = Record(u"games/1001.json"_s);
    EXPECT_EQ(game[u"title"].toString(), u"新"_s);
    EXPECT_EQ(game[u"exe"].toString(), u"old.exe"_s);
    EXPECT_EQ(qint64(game[u"time"].toDouble()), nFuture + 1);
    EXPECT_TRUE(update.strOut.contains(u"games/1001.json: updated"_s));

    ASSERT_EQ(Publish({u"order"_s, u"1001"_s, u"3"_s}).nExit, 0);
    ASSERT_EQ(Publish({u"withdraw"_s, u"game"_s, u"1001"_s}).nExit, 0);
    const CatalogSnapshot snapshot = LoadCatalog(m_catalog.Path());
    ASSERT_EQ(snapshot.orders.size(), 1);
    EXPECT_EQ(snapshot.orders[0].nTime, nFuture + 2);
    ASSERT_EQ(snapshot.deletions.size(), 1);
    EXPECT_EQ(snapshot.deletions[0].nTime, nFuture + 3);
    EXPECT_EQ(snapshot.deletions[0].games, QList<int>{1001});
    EXPECT_TRUE(snapshot.games.isEmpty());
    EXPECT_FALSE(QFile::exists(m_catalog.Path() + u"/games/1001.json"_s));
}

TEST_F(PublishTest, WithdrawingAGameWithdrawsItsToolsAndAddRefusesAnExistingRecord) {
    m_catalog.AddGame(1001, 100);
    m_catalog.AddTool(2001, 189, 1001, 101, {}, {{u"url"_s, u"https://example.org/"_s}});
    m_catalog.AddTool(2002, 189, 0, 102, {}, {{u"url"_s, u"https://example.org/"_s}});
    EXPECT_EQ(Publish({u"game"_s, u"add"_s, u"1001"_s, u"--title"_s, u"x"_s}).nExit, 1);
    ASSERT_EQ(Publish({u"withdraw"_s, u"game"_s, u"1001"_s}).nExit, 0);
    const CatalogSnapshot snapshot = LoadCatalog(m_catalog.Path());
    ASSERT_EQ(snapshot.deletions.size(), 1);
    EXPECT_EQ(snapshot.deletions[0].tools, QList<int>{2001});
    ASSERT_EQ(snapshot.tools.size(), 1);
    EXPECT_EQ(snapshot.tools[0].nId, 2002);
    EXPECT_TRUE(snapshot.problems.isEmpty()) << snapshot.problems.join(u'\n').toStdString();
}

TEST_F(PublishTest, RefusesWhatTheCatalogOrTheDesktopCouldNotUseAndWritesNothing) {
    m_catalog.AddGame(1001, 100);
    const QString strFlat = Zip(u"flat.zip"_s, {UnixEntry("run.sh", "#!/bin/sh\n", 0100755)});
    const QString strGood =
        Zip(u"good.zip"_s, {UnixEntry("good/bin/run.sh", "#!/bin/sh\n", 0100755)});
    const QString strBroken = m_files.filePath(u"broken.zip"_s);
    ASSERT_TRUE(WriteFileBytes(strBroken, "PK\3\4 not really"));
    const QString strTool = u"tool"_s;
    const struct {
        QStringList args;
        int nExit;
        QString strSaid;
    } cases[] = {
        {{strTool, u"add"_s, u"2001"_s, u"--type"_s, u"187"_s, u"--title"_s, u"t"_s, u"--package"_s,
          strFlat, u"--exe"_s, u"run.sh"_s},
         1,
         u"not inside one top folder"_s},
        {{strTool, u"add"_s, u"2001"_s, u"--type"_s, u"187"_s, u"--title"_s, u"t"_s, u"--package"_s,
          strGood, u"--exe"_s, u"run.sh"_s},
         1,
         u"names exe run.sh"_s},
        {{strTool, u"add"_s, u"2001"_s, u"--type"_s, u"187"_s, u"--title"_s, u"t"_s, u"--package"_s,
          strBroken, u"--exe"_s, u"run.sh"_s},
         1,
         u"cannot be unpacked"_s},
        {{strTool, u"add"_s, u"2011"_s, u"--type"_s, u"189"_s, u"--title"_s, u"t"_s, u"--url"_s,
          u"https://example.org/"_s},
         1,
         u"11, 22, 33 or 44"_s},
        {{strTool, u"add"_s, u"2001"_s, u"--type"_s, u"189"_s, u"--title"_s, u"t"_s, u"--game"_s,
          u"1002"_s, u"--url"_s, u"https://example.org/"_s},
         1,
         u"game 1002 is not in the catalog"_s},
        {{u"game"_s, u"add"_s, u"1002"_s, u"--title"_s, u"g"_s, u"--icon"_s,
          m_files.filePath(u"missing.png"_s)},
         1,
         u"no file"_s},
        {{u"order"_s, u"1001"_s, u"100"_s}, 1, u"from 1 to 99"_s},
        {{u"withdraw"_s, u"tool"_s, u"2001"_s}, 1, u"does not exist"_s},
        {{u"client"_s, u"rollout"_s, u"50"_s}, 1, u"no client"_s},
        {{u"game"_s, u"add"_s, u"1002"_s, u"--type"_s, u"1"_s}, 2, u"takes no --type"_s},
        {{u"game"_s, u"add"_s, u"1002"_s}, 2, u"needs --title"_s},
        {{u"client"_s, u"publish"_s, u"--version"_s, u"2"_s}, 2, u"needs --package"_s},
        {{u"tool"_s, u"remove"_s, u"2001"_s}, 2, u"unknown subcommand"_s},
    };
    const QMap<QString, QByteArray> before = Snapshot(m_catalog.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const PublishRun run = Publish(c.args);
        EXPECT_EQ(run.nExit, c.nExit);
        EXPECT_TRUE(run.strErr.contains(c.strSaid)) << run.strErr.toStdString();
        EXPECT_TRUE(Snapshot(m_catalog.Path()) == before);
    }
}

TEST_F(PublishTest, ADryRunSaysWhatWouldChangeAndWritesNothing) {
    const QString strPackage =
        Zip(u"clock.zip"_s, {UnixEntry("clock/clock.sh", "#!/bin/sh\n", 0100755)});
    const QMap<QString, QByteArray> before = Snapshot(m_catalog.Path());
    const PublishRun run =
        Publish({u"--dry-run"_s, u"tool"_s, u"add"_s, u"2001"_s, u"--type"_s, u"187"_s,
                 u"--title"_s, u"钟"_s, u"--package"_s, strPackage, u"--exe"_s, u"clock.sh"_s});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    EXPECT_TRUE(run.strOut.contains(u"dry run"_s));
    EXPECT_TRUE(run.strOut.contains(u"files/packages/clock.zip: copied"_s));
    EXPECT_TRUE(run.strOut.contains(u"tools/2001.json: added \"钟\""_s));
    EXPECT_TRUE(Snapshot(m_catalog.Path()) == before);
}

TEST_F(PublishTest, APackageIsSignedWithItsStatementWhenAKeyIsGiven) {
    const QByteArray publicLine = MakeSigningKeys(m_files.filePath(u"keys"_s));
    ASSERT_FALSE(publicLine.isEmpty());
    const std::optional<MinisignPublicKey> publicKey = ParsePublicKey(publicLine);
    ASSERT_TRUE(publicKey);
    const QString strKey = m_files.filePath(u"keys/jovra.key"_s);
    const QString strTool =
        Zip(u"clock.zip"_s, {UnixEntry("clock/clock.sh", "#!/bin/sh\n", 0100755)});
    const QString strClient =
        Zip(u"JovraClient-2.0.zip"_s, {UnixEntry("notes.txt", "2.0", 0100644)});
    for (const QString& strId : {u"2001"_s, u"2002"_s}) {
        ASSERT_EQ(
            Publish({u"--sign-key"_s, strKey, u"tool"_s, u"add"_s, strId, u"--type"_s, u"187"_s,
                     u"--title"_s, u"钟"_s, u"--package"_s, strTool, u"--exe"_s, u"clock.sh"_s})
                .nExit,
            0);
    }
    const PublishRun client = Publish({u"--sign-key"_s, strKey, u"client"_s, u"publish"_s,
                                       u"--package"_s, strClient, u"--version"_s, u"2.0"_s});
    ASSERT_EQ(client.nExit, 0) << client.strErr.toStdString();

    const auto statementOf = [&](const QString& strPackage) {
        const QString strPath = m_catalog.Path() + u"/files/"_s + strPackage;
        const QByteArray signature = ReadFileBytes(strPath + u".minisig"_s);
        EXPECT_EQ(VerifyFileSignature(strPath, signature, *publicKey), SignatureCheck::Valid);
        return StatementOf(signature);
    };
    const std::optional<PackageStatement> tool = statementOf(u"packages/clock.zip"_s);
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->ids, (QList<int>{2001, 2002}));
    EXPECT_EQ(tool->nSize, QFileInfo(strTool).size());
    const std::optional<PackageStatement> release = statementOf(u"packages/JovraClient-2.0.zip"_s);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->eKind, PackageStatement::Kind::Client);
    EXPECT_EQ(release->strVersion, u"2.0"_s);
    EXPECT_EQ(release->strSertime,
              QString::number(qint64(Record(u"client.json"_s)[u"sertime"].toDouble())));
}

TEST_F(PublishTest, AClientRolloutOnlyWidensUnlessHaltedAndKeepsThePreviousClient) {
    m_catalog.SetClient({{u"version"_s, u"1.0"_s},
                         {u"sertime"_s, 500},
                         {u"package"_s, u"packages/JovraClient-1.0.zip"_s}});
    const QString strPackage = Zip(u"JovraClient-1.1.zip"_s, {UnixEntry("a", "b", 0100644)});
    ASSERT_EQ(Publish({u"client"_s, u"publish"_s, u"--package"_s, strPackage, u"--version"_s,
                       u"1.1"_s, u"--rollout"_s, u"20"_s})
                  .nExit,
              0);
    const auto rollout = [&] { return LoadCatalog(m_catalog.Path()).rollout; };
    EXPECT_EQ(rollout().nPercent, 20);
    ASSERT_TRUE(rollout().previous);
    EXPECT_EQ(rollout().previous->nSerTime, 500);
    EXPECT_EQ(rollout().previous->strPackage, u"packages/JovraClient-1.0.zip"_s);
    const qint64 nSerTime = LoadCatalog(m_catalog.Path()).client->nSerTime;

    EXPECT_EQ(Publish({u"client"_s, u"rollout"_s, u"10"_s}).nExit, 1);
    ASSERT_EQ(Publish({u"client"_s, u"rollout"_s, u"50"_s}).nExit, 0);
    EXPECT_EQ(rollout().nPercent, 50);
    ASSERT_EQ(Publish({u"client"_s, u"halt"_s}).nExit, 0);
    EXPECT_TRUE(rollout().bHalted);
    ASSERT_EQ(Publish({u"client"_s, u"rollout"_s, u"10"_s}).nExit, 0);
    EXPECT_FALSE(rollout().bHalted);
    EXPECT_EQ(rollout().nPercent, 10);
    // Widening, halting and resuming keep the release's sertime, so every desktop keeps its place.
    EXPECT_EQ(LoadCatalog(m_catalog.Path()).client->nSerTime, nSerTime);

    // A release that replaced a partial one leaves the others on the client they had.
    const QString strNext = Zip(u"JovraClient-1.2.zip"_s, {UnixEntry("a", "c", 0100644)});
    ASSERT_EQ(Publish({u"client"_s, u"publish"_s, u"--package"_s, strNext, u"--version"_s, u"1.2"_s,
                       u"--rollout"_s, u"5"_s})
                  .nExit,
              0);
    ASSERT_TRUE(rollout().previous);
    EXPECT_EQ(rollout().previous->nSerTime, 500);
    const PublishRun show = Publish({u"show"_s});
    EXPECT_TRUE(show.strOut.contains(u"client 1.2 (sertime"_s)) << show.strOut.toStdString();
    EXPECT_TRUE(show.strOut.contains(u"offered to 5 % of the desktops"_s));
    EXPECT_TRUE(show.strOut.contains(u"the others stay on 1.0 (sertime 500)"_s));
    // The package the others update from is never overwritten.
    EXPECT_EQ(
        Publish({u"client"_s, u"publish"_s, u"--package"_s, strNext, u"--version"_s, u"1.3"_s})
            .nExit,
        1);
}

// Publishers started together, each a jovra-server process of its own: every edit lands, each
// with a stamp of its own, and the catalog reads without a problem.
TEST_F(PublishTest, PublishersAtOnceLeaveAWholeCatalog) {
    m_catalog.AddGame(1001, 100);
    constexpr int kPublishers = 8;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < kPublishers; ++i) {
        const QStringList edit = i % 2 ? QStringList{u"order"_s, u"1001"_s, QString::number(i + 1)}
                                       : QStringList{u"game"_s, u"add"_s, QString::number(1100 + i),
                                                     u"--title"_s, u"g%1"_s.arg(i)};
        auto pProcess = std::make_unique<QProcess>();
        pProcess->start(QStringLiteral(JOVRA_SERVER_PROGRAM),
                        QStringList{u"publish"_s, u"--catalog"_s, m_catalog.Path()} + edit);
        processes.push_back(std::move(pProcess));
    }
    for (const auto& pProcess : processes) {
        ASSERT_TRUE(pProcess->waitForFinished(30000));
        EXPECT_EQ(pProcess->exitCode(), 0) << pProcess->readAllStandardError().toStdString();
    }
    const CatalogSnapshot snapshot = LoadCatalog(m_catalog.Path());
    EXPECT_TRUE(snapshot.problems.isEmpty()) << snapshot.problems.join(u'\n').toStdString();
    EXPECT_EQ(snapshot.games.size(), 1 + kPublishers / 2);
    EXPECT_EQ(snapshot.orders.size(), kPublishers / 2);
    QSet<qint64> stamps;
    for (const CatalogGame& game : snapshot.games)
        stamps.insert(game.nTime);
    for (const OrderChange& change : snapshot.orders)
        stamps.insert(change.nTime);
    EXPECT_EQ(stamps.size(), 1 + kPublishers);
}

} // namespace
