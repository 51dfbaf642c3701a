#include "common/net/ReportFraming.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ZipFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

using namespace Qt::StringLiterals;

namespace {

const QString kTime = u"2009-03-07 08:05:09"_s;

// A missing reply becomes an empty list, so a comparison fails with a readable difference instead
// of reading an empty optional.
QStringList Fields(const std::optional<QString>& reply) {
    return reply ? SplitFields(*reply, DC1) : QStringList();
}

// Names of the records of a catalog reply, as in "g1001", "t2001", "d<stamp>".
QStringList RecordNames(const std::optional<QString>& reply) {
    QStringList names;
    if (!reply)
        return names;
    const QStringList chunks = SplitFields(*reply, DC2);
    // Records are told apart by their number of fields: 5 is a deletion, 15 a game or a tool, with
    // 186 in the second field marking a game. A record of another length adds no name.
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        // The reply's three leading fields sit in front of the first record with no DC2 between,
        // so they are cut off there and nowhere else.
        const QStringList fields = SplitFields(chunks[i], DC1).mid(i == 0 ? 3 : 0);
        if (fields.size() == 5)
            names << u"d"_s + fields[3];
        else if (fields.size() == 15)
            names << (fields[1] == u"186"_s ? u"g"_s + fields[2] : u"t"_s + fields[3]);
    }
    return names;
}

// Sends one request of each of six types and then checks the log, which must hold six request
// lines in the order they were sent. The table of expected lines follows that order, so a request
// added here needs its row at the same place.
TEST(JovraServerTest, AnswersEveryRequestTypeAndLogsItsFields) {
    ServerHarness harness;
    harness.Catalog().AddGame(1001, 100);
    harness.Catalog().AddTool(2001, 191, 0, 101);
    harness.Catalog().SetOrders({QJsonObject{
        {u"time"_s, 150},
        {u"moves"_s, QJsonArray{QJsonObject{{u"game"_s, 1001}, {u"position"_s, 1}}}}}});
    harness.Catalog().SetClient(
        {{u"version"_s, u"1.1.0"_s}, {u"sertime"_s, 500}, {u"package"_s, u"packages/c.zip"_s}});
    ASSERT_TRUE(harness.Start());
    const QString strBase = u"http://127.0.0.1:%1"_s.arg(harness.HttpPort());

    EXPECT_EQ(harness.Exchange(ReportType::Startup, {kTime, u"0"_s}), u"OK"_s);
    EXPECT_EQ(Fields(harness.Exchange(ReportType::Version, {u""_s, u""_s})),
              (QStringList{u"^1"_s, u"0"_s, u"0"_s, u"1"_s, u"500"_s, u"1.1.0"_s,
                           strBase + u"/files/packages/c.zip"_s}));
    EXPECT_EQ(RecordNames(harness.Exchange(ReportType::Catalog, {u""_s})),
              (QStringList{u"g1001"_s, u"t2001"_s}));
    // Read from the left: the reply mark, one move, 0, 1 for news, game 1001 at position 1, and
    // the stamp 150 of that change.
    EXPECT_EQ(Fields(harness.Exchange(ReportType::Order, {u"0"_s})),
              (QStringList{u"^9"_s, u"1"_s, u"0"_s, u"1"_s, u"1001,1"_s, u"150"_s}));
    EXPECT_EQ(harness.Exchange(ReportType::ToolRun, {u"2001"_s, u"0"_s, u"191"_s, kTime}), u"OK"_s);
    EXPECT_EQ(
        harness.Exchange(ReportType::Feedback, {kTime, u"0"_s, u"2001"_s, u"无法运行，需要更新"_s}),
        u"OK"_s);

    const QList<QJsonObject> lines = harness.LogLines(u"request"_s);
    ASSERT_EQ(lines.size(), 6);
    const QJsonObject identity{{u"mac"_s, u"0-1a-2b-c-4d-5e"_s}, {u"ip"_s, u"10.20.30.40"_s}};
    const struct {
        QString strRequest;
        QJsonObject fields;
    } expected[] = {
        {u"startup"_s, {{u"time"_s, kTime}, {u"firststart"_s, u"0"_s}}},
        {u"version"_s, {{u"sertime"_s, u""_s}, {u"version"_s, u""_s}, {u"newer"_s, true}}},
        {u"catalog"_s, {{u"lasttime"_s, u""_s}, {u"records"_s, 2}}},
        {u"order"_s, {{u"pxtime"_s, u"0"_s}, {u"moves"_s, 1}}},
        {u"toolrun"_s,
         {{u"tool"_s, u"2001"_s}, {u"game"_s, u"0"_s}, {u"type"_s, u"191"_s}, {u"time"_s, kTime}}},
        {u"feedback"_s,
         {{u"time"_s, kTime},
          {u"game"_s, u"0"_s},
          {u"entry"_s, u"2001"_s},
          {u"text"_s, u"无法运行，需要更新"_s}}},
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i][u"request"_s].toString(), expected[i].strRequest);
        QJsonObject fields = expected[i].fields;
        for (auto it = identity.begin(); it != identity.end(); ++it)
            fields.insert(it.key(), it.value());
        for (auto it = fields.begin(); it != fields.end(); ++it)
            EXPECT_EQ(lines[i][it.key()], it.value())
                << expected[i].strRequest.toStdString() << " " << it.key().toStdString();
    }
}

// The desktop unpacks a tool with the first folder of every entry stripped.
TEST(JovraServerTest, WarnsAtStartAboutToolPackagesThatDoNotUnpackIntoTheirExe) {
    ServerHarness harness;
    CatalogFolder& catalog = harness.Catalog();
    QTemporaryDir zips;
    const auto addPackage = [&](const QString& strName, const QList<FixtureEntry>& entries) {
        const QString strZip = zips.filePath(strName);
        ASSERT_TRUE(WriteZip(strZip, entries));
        catalog.Write(u"files/packages/"_s + strName, ReadFileBytes(strZip));
    };
    const auto addTool = [&](int nId, int nType, const QString& strUrl, const QString& strExe) {
        catalog.AddTool(nId, nType, 0, nId, QString(), {{u"url"_s, strUrl}, {u"exe"_s, strExe}});
    };
    // Stripping good/ leaves bin/run.sh and readme.txt. Tool 2001 names bin/run.sh and passes,
    // while tool 2004 names bin/missing.sh from the same package and is reported.
    addPackage(u"good.zip"_s, {FolderEntry("good/"), UnixEntry("good/bin/run.sh", "run", 0100755),
                               UnixEntry("good/readme.txt", "read me", 0100644)});
    // With no common folder, stripping takes bin/ away and leaves run.sh, where tool 2002 names
    // bin/run.sh. That gives two problems, one for the package and one for the tool.
    addPackage(u"flat.zip"_s, {UnixEntry("bin/run.sh", "run", 0100755),
                               UnixEntry("readme.txt", "read me", 0100644)});
    // A file at the very top has no folder to lose, so run.sh keeps its name. Only the package's
    // shape is reported, and tool 2003 draws no complaint about its exe.
    addPackage(u"flat2.zip"_s,
               {UnixEntry("run.sh", "run", 0100755), UnixEntry("readme.txt", "read me", 0100644)});
    addTool(2001, 191, u"packages/good.zip"_s, u"bin/run.sh"_s);
    addTool(2002, 187, u"packages/flat.zip"_s, u"bin/run.sh"_s);
    addTool(2003, 192, u"packages/flat2.zip"_s, u"run.sh"_s);
    addTool(2004, 191, u"packages/good.zip"_s, u"bin/missing.sh"_s);
    addTool(2005, 191, u"packages/none.zip"_s, u"run.sh"_s);
    // Web entries and packages on other servers are not looked at.
    addTool(2006, 188, u"packages/flat.zip"_s, QString());
    addTool(2007, 191, u"https://cdn.example/flat.zip"_s, u"run.sh"_s);
    ASSERT_TRUE(harness.Start());

    QFile log(harness.LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The first line of the log must be the one about listening; package problems do not keep the
    // server from starting.
    EXPECT_TRUE(QJsonDocument::fromJson(log.readLine()).object().contains(u"listening"_s));
    QStringList problems;
    for (const QJsonObject& line : harness.LogLines(u"package_problem"_s))
        problems << line[u"package_problem"_s].toString();
    EXPECT_EQ(
        problems,
        (QStringList{u"tools/2004.json names exe bin/missing.sh, which files/packages/good.zip "
                     "does not hold once its top folder is stripped"_s,
                     u"files/packages/flat.zip is not inside one top folder; its top holds "
                     "bin/, readme.txt"_s,
                     u"tools/2002.json names exe bin/run.sh, which files/packages/flat.zip "
                     "does not hold once its top folder is stripped"_s,
                     u"files/packages/flat2.zip is not inside one top folder; its top holds "
                     "run.sh, readme.txt"_s,
                     u"files/packages/none.zip is missing or cannot be unpacked"_s}));
}

TEST(JovraServerTest, PicksUpCatalogChangesWithoutARestart) {
    ServerHarness harness;
    CatalogFolder& catalog = harness.Catalog();
    catalog.AddGame(1001, 100);
    catalog.AddTool(2001, 191, 0, 101);
    ASSERT_TRUE(harness.Start());
    EXPECT_EQ(RecordNames(harness.Exchange(ReportType::Catalog, {u""_s})),
              (QStringList{u"g1001"_s, u"t2001"_s}));
    EXPECT_EQ(Fields(harness.Exchange(ReportType::Order, {u"0"_s})).value(3), u"0"_s);
    EXPECT_EQ(Fields(harness.Exchange(ReportType::Version, {u""_s, u""_s})).value(3), u"0"_s);

    // From here the folder changes under a running server, and the next requests must already see
    // the new state.
    catalog.AddGame(1002, 200);
    catalog.RemoveTool(2001);
    catalog.SetDeletions({QJsonObject{{u"time"_s, 201}, {u"tools"_s, QJsonArray{2001}}}});
    catalog.SetOrders({QJsonObject{
        {u"time"_s, 202},
        {u"moves"_s, QJsonArray{QJsonObject{{u"game"_s, 1002}, {u"position"_s, 1}}}}}});
    catalog.SetClient({{u"version"_s, u"1.2"_s},
                       {u"sertime"_s, 300},
                       {u"package"_s, u"https://cdn.example/c.zip"_s}});

    // Stamp 101 is that of the newest entry received so far. Game 1001 at 100 stays out, while
    // game 1002 at 200 and the deletion at 201 are sent.
    const std::optional<QString> changes = harness.Exchange(ReportType::Catalog, {u"101"_s});
    EXPECT_EQ(RecordNames(changes), (QStringList{u"d201"_s, u"g1002"_s}));
    EXPECT_TRUE(changes && changes->contains(u"4567"_s + DC1 + DC1 + u"02001"_s + DC1 + u"201"_s));
    EXPECT_EQ(Fields(harness.Exchange(ReportType::Order, {u"0"_s})).mid(3),
              (QStringList{u"1"_s, u"1002,1"_s, u"202"_s}));
    // 299 is below 300, so the new client is announced. Its package is a full address and goes out
    // unchanged, without the server's own in front.
    EXPECT_EQ(Fields(harness.Exchange(ReportType::Version, {u"299"_s, u"1.1"_s})).mid(3),
              (QStringList{u"1"_s, u"300"_s, u"1.2"_s, u"https://cdn.example/c.zip"_s}));
}

TEST(JovraServerTest, RepliesCarryThePublicBaseAddressWhenOneIsGiven) {
    ServerHarness harness(u"https://games.example.com"_s);
    harness.Catalog().AddGame(1001, 100, u"星海征途"_s, {{u"icon"_s, u"icons/1001.png"_s}});
    ASSERT_TRUE(harness.Start());
    const std::optional<QString> reply = harness.Exchange(ReportType::Catalog, {u"0"_s});
    EXPECT_TRUE(reply && reply->contains(u"https://games.example.com/files/icons/1001.png"_s));
}

TEST(JovraServerTest, ClosesMalformedRequestsAndGoesOnServing) {
    ServerHarness harness;
    ASSERT_TRUE(harness.Start());
    const QByteArray good =
        BuildRequest(ReportType::Startup, {u"m"_s, u"i"_s, kTime, u"1"_s}, u"GBK"_s);
    // The last digit of the length field, one off.
    QByteArray wrongLength = good;
    wrongLength[12] = wrongLength[12] == '9' ? '8' : char(wrongLength[12] + 1);
    const struct {
        const char* pszWhat;
        QByteArray bytes;
        QString strReason;
    } cases[] = {
        {"garbage", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", u"closed before the end"_s},
        {"garbage with zero bytes", QByteArray("\x01\x02\x03\0\0", 5), u"no request header"_s},
        {"truncated", good.left(good.size() / 2), u"closed before the end"_s},
        {"nothing", QByteArray(), u"closed without a request"_s},
        {"oversized", QByteArray(9000, 'a'), u"request too large"_s},
        {"wrong length field", wrongLength, u"length field"_s},
        {"invalid GBK", QByteArray(good).replace("^2\x11", "^2\x11\xff"), u"code page"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RawExchange(harness.ReportPort(), c.bytes, true), QByteArray()) << c.pszWhat;
        const QList<QJsonObject> refusals = harness.LogLines(u"refused"_s);
        EXPECT_TRUE(std::any_of(refusals.begin(), refusals.end(), [&](const QJsonObject& line) {
            return line[u"refused"_s].toString().contains(c.strReason);
        })) << c.pszWhat;
    }
    // "truncated" is refused as "garbage" was, from the same address, within a minute: counted.
    EXPECT_EQ(harness.LogLines(u"refused"_s).size(), qsizetype(std::size(cases)) - 1);
    EXPECT_EQ(RawExchange(harness.ReportPort(), good, false), QByteArray("OK\0", 3));
}

TEST(JovraServerTest, CutsOffAStalledClientAndServesOthersMeanwhile) {
    ServerHarness harness;
    ASSERT_TRUE(harness.Start());
    const UniqueFd stalled = ConnectedSocket(harness.ReportPort());
    ASSERT_TRUE(stalled.IsValid());
    ASSERT_EQ(send(stalled.Get(), "^2\x11", 3, MSG_NOSIGNAL), 3);

    EXPECT_EQ(harness.Exchange(ReportType::Startup, {kTime, u"1"_s}), u"OK"_s);

    EXPECT_EQ(RawReceive(stalled), QByteArray());
    const QList<QJsonObject> refusals = harness.LogLines(u"refused"_s);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0][u"refused"_s].toString(), u"no complete request in time"_s);
    EXPECT_EQ(refusals[0][u"bytes"_s].toInt(), 3);
}

TEST(JovraServerTest, ConnectionsOverTheLimitWaitTheirTurnInsteadOfBeingRefused) {
    ServerHarness harness;
    harness.Options().nMaxConnections = 1;
    ASSERT_TRUE(harness.Start());
    const UniqueFd holding = ConnectedSocket(harness.ReportPort());
    ASSERT_TRUE(holding.IsValid());
    // Served once the holder's time-out (1 s) frees its place.
    EXPECT_EQ(harness.Exchange(ReportType::Startup, {kTime, u"1"_s}), u"OK"_s);
    EXPECT_EQ(RawReceive(holding), QByteArray());
    const QList<QJsonObject> refusals = harness.LogLines(u"refused"_s);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0][u"refused"_s].toString(), u"no complete request in time"_s);
}

} // namespace
