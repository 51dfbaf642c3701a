#include "server/replies/CatalogReply.h"
#include "common/net/ReportFraming.h"
#include "common/platform/CodePage.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString kBase = u"http://127.0.0.1:8130"_s;
const QString kGbk = u"GBK"_s;
constexpr qsizetype kLimit = 102400;

// The reply as the desktop reads it: records at DC2, fields at DC1, and the first record's own
// fields after the three leading ones.
struct ReadReply {
    QStringList lead;
    QList<QStringList> records;
};

ReadReply Read(const QString& strText) {
    ReadReply reply;
    // The leading fields and the first record share the first chunk, because only DC1 stands
    // between them. A reply without records therefore has one chunk of three fields, and nothing
    // is left for a record.
    const QStringList chunks = SplitFields(strText, DC2);
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        QStringList fields = SplitFields(chunks[i], DC1);
        if (i == 0) {
            reply.lead = fields.mid(0, 3);
            fields = fields.mid(3);
            if (fields.isEmpty())
                continue;
        }
        reply.records << fields;
    }
    return reply;
}

// "g1001", "t2005" or "d<stamp>": what a record stands for.
QString Name(const QStringList& fields) {
    // The field count tells the kinds apart: a deletion has 5 fields with its time in the fourth,
    // other records have 15. Type 186 marks a game with its id in field 2; a tool has its id in
    // field 3 and its game in field 2.
    if (fields.size() == 5)
        return u"d"_s + fields[3];
    return fields[1] == u"186"_s ? u"g"_s + fields[2] : u"t"_s + fields[3];
}

QStringList Names(const QString& strText) {
    QStringList names;
    for (const QStringList& fields : Read(strText).records)
        names << Name(fields);
    return names;
}

CatalogTool Tool(int nId, qint64 nTime, int nGameId = 0, const QString& strTitle = QString()) {
    CatalogTool tool;
    tool.nId = nId;
    // Any type but 186 would do here, as Name takes that one for a game.
    tool.nType = 191;
    tool.nGameId = nGameId;
    tool.nTime = nTime;
    tool.strTitle = strTitle;
    return tool;
}

CatalogGame Game(int nId, qint64 nTime, const QString& strTitle = QString()) {
    CatalogGame game;
    game.nId = nId;
    game.nTime = nTime;
    game.strTitle = strTitle;
    return game;
}

TEST(CatalogReplyTest, LaysOutAddAndDeleteRecordsColumnByColumn) {
    CatalogSnapshot snapshot;
    // The title holds a line break and the DC1 character. Both must arrive as spaces, since a DC1
    // left in the text would split the title and shift every column after it.
    CatalogGame game = Game(1001, 100, u"星海\n征途\u0011"_s);
    game.strInfo = u"说明"_s;
    game.strExeName = u"xinghai.exe"_s;
    game.strDownload = u"/desk/"_s;
    game.strShowWeb = u"https://forum.example/1001"_s;
    game.strSite = u"pages/site.html"_s;
    game.strIcon = u"icons/1001.png"_s;
    snapshot.games << game;
    CatalogTool tool = Tool(2005, 200, 0, u"系统信息"_s);
    tool.strVersion = u"1.2"_s;
    tool.nScale = 3;
    tool.strInfo = u"信息"_s;
    tool.strUrl = u"packages/sysinfo.zip"_s;
    tool.strExeName = u"bin/sysinfo.sh"_s;
    tool.strIcon = u"icons/2005.png"_s;
    tool.strNote = u"备注"_s;
    snapshot.tools << tool;
    snapshot.deletions << CatalogDeletion{50, {1002}, {7, 12345}};

    const CatalogReply reply = BuildCatalogReply(snapshot, 0, kBase, kGbk, kLimit);
    const ReadReply read = Read(reply.strText);
    // Three records, and 200 as the newest of the times 50, 100 and 200.
    EXPECT_EQ(read.lead, (QStringList{u"^3"_s, u"3"_s, u"200"_s}));
    ASSERT_EQ(read.records.size(), 3);
    // The desktop ignores delete lists shorter than 5 characters.
    EXPECT_EQ(read.records[0],
              (QStringList{u"4567"_s, u"01002"_s, u"00007,12345"_s, u"50"_s, u"0"_s}));
    // Addresses come out in three ways: "/desk/" gets the base in front, a relative path such as
    // icons/1001.png goes below the base's /files/, and a full https address stays as it is.
    EXPECT_EQ(read.records[1],
              (QStringList{u"1"_s, u"186"_s, u"1001"_s, u"1001"_s, u"星海 征途 "_s, u""_s, u"0"_s,
                           u"说明"_s, kBase + u"/desk/"_s, u"xinghai.exe"_s,
                           kBase + u"/files/icons/1001.png"_s, kBase + u"/files/pages/site.html"_s,
                           u"https://forum.example/1001"_s, u""_s, u"100"_s}));
    EXPECT_EQ(read.records[2],
              (QStringList{u"1"_s, u"191"_s, u"0"_s, u"2005"_s, u"系统信息"_s, u"1.2"_s, u"3"_s,
                           u"信息"_s, kBase + u"/files/packages/sysinfo.zip"_s, u"bin/sysinfo.sh"_s,
                           kBase + u"/files/icons/2005.png"_s, u""_s, u""_s, u"备注"_s, u"200"_s}));
    EXPECT_EQ(reply.nRecords, 3);
    EXPECT_EQ(reply.nLeft, 0);
}

TEST(CatalogReplyTest, NothingNewerGivesOnlyTheLeadingFields) {
    CatalogSnapshot snapshot;
    snapshot.games << Game(1001, 100);
    const CatalogReply reply = BuildCatalogReply(snapshot, 100, kBase, kGbk, kLimit);
    // A record at exactly the client's stamp is not newer. The reply gives the stamp 100 back, not
    // 0, so the client does not fall behind.
    EXPECT_EQ(SplitFields(reply.strText, DC1), (QStringList{u"^3"_s, u"0"_s, u"100"_s}));
    EXPECT_EQ(reply.nRecords, 0);
}

// Tool records of about 250 bytes, so that a limit of 625 takes two of them and not three.
constexpr qsizetype kTwoRecords = 625;
// One byte for each character in GBK, so the title adds exactly 200 bytes.
const QString kLongTitle(200, u'x');

// Records sharing a time must go out together: with tools at 10, 20 and 20 and room for two, only
// the first is sent. If one of the pair went too, the client would next ask from 20 and never get
// the other.
TEST(CatalogReplyTest, SendsNewerRecordsOldestFirstAndCutsOnlyBetweenTimes) {
    const struct {
        const char* pszWhat;
        QList<CatalogGame> games;
        QList<CatalogTool> tools;
        QList<CatalogDeletion> deletions;
        qint64 nLastTime;
        qsizetype nLimit;
        QStringList expected;
        // Records still to come. An early copy of a game does not count as sending it: with the
        // game at 30 and tools at 10 and 20, the reply holds the game and the first tool, yet 2
        // are left, the second tool and the game itself.
        int nLeft;
    } cases[] = {
        {"oldest first",
         {},
         {Tool(1, 30), Tool(2, 10), Tool(3, 20)},
         {},
         0,
         kLimit,
         {u"t2"_s, u"t3"_s, u"t1"_s},
         0},
        {"only newer than the stamp",
         {},
         {Tool(1, 30), Tool(2, 10), Tool(3, 20)},
         {},
         20,
         kLimit,
         {u"t1"_s},
         0},
        {"cut at the limit",
         {},
         {Tool(1, 10, 0, kLongTitle), Tool(2, 20, 0, kLongTitle), Tool(3, 30, 0, kLongTitle)},
         {},
         0,
         kTwoRecords,
         {u"t1"_s, u"t2"_s},
         1},
        {"records of one time stay together",
         {},
         {Tool(1, 10, 0, kLongTitle), Tool(2, 20, 0, kLongTitle), Tool(3, 20, 0, kLongTitle)},
         {},
         0,
         kTwoRecords,
         {u"t1"_s},
         2},
        {"one time too large for any reply holds everything back",
         {},
         {Tool(1, 20, 0, kLongTitle), Tool(2, 20, 0, kLongTitle), Tool(3, 20, 0, kLongTitle)},
         {},
         0,
         kTwoRecords,
         {},
         3},
        {"a new game goes ahead of its older tool",
         {Game(1001, 20)},
         {Tool(5, 10, 1001)},
         {},
         0,
         kLimit,
         {u"g1001"_s, u"t5"_s},
         0},
        {"a tool is not cut off from its new game",
         {Game(1001, 20, kLongTitle)},
         {Tool(5, 10, 1001, kLongTitle), Tool(6, 30, 0, kLongTitle)},
         {},
         0,
         kTwoRecords,
         {u"g1001"_s, u"t5"_s},
         1},
        {"a tool older than its game brings an early copy of the game",
         {Game(1001, 30, kLongTitle)},
         {Tool(5, 10, 1001, kLongTitle), Tool(6, 20, 0, kLongTitle)},
         {},
         0,
         kTwoRecords,
         {u"g1001"_s, u"t5"_s},
         2},
        {"a tool whose game the client has goes alone",
         {Game(1001, 20)},
         {Tool(5, 30, 1001)},
         {},
         20,
         kLimit,
         {u"t5"_s},
         0},
        {"deletions, then games, then tools",
         {Game(1001, 30)},
         {Tool(5, 10)},
         {CatalogDeletion{20, {1001}, {}}},
         0,
         kLimit,
         {u"d20"_s, u"g1001"_s, u"t5"_s},
         0},
    };
    for (const auto& c : cases) {
        CatalogSnapshot snapshot;
        snapshot.games = c.games;
        snapshot.tools = c.tools;
        snapshot.deletions = c.deletions;
        const CatalogReply reply = BuildCatalogReply(snapshot, c.nLastTime, kBase, kGbk, c.nLimit);
        EXPECT_EQ(Names(reply.strText), c.expected) << c.pszWhat;
        EXPECT_EQ(reply.nLeft, c.nLeft) << c.pszWhat;
        // The limit is in bytes of the code page, where a Chinese character takes two, so the text
        // is converted before measuring. The reply must leave room for one byte beyond the text.
        EXPECT_LE(ToCodePage(reply.strText, kGbk).size() + 1, c.nLimit) << c.pszWhat;
    }
}

TEST(CatalogReplyTest, AnEarlyGameCopyCarriesTheNewestTimeSent) {
    CatalogSnapshot snapshot;
    snapshot.games << Game(1001, 30);
    // The game and two long tools share time 30 and do not fit together, so only the tool of time
    // 10 goes out, with a copy of its game. Had the copy kept its time of 30, a client raising its
    // stamp to it would miss both tools and the full game.
    snapshot.tools << Tool(5, 10, 1001, kLongTitle) << Tool(6, 30, 0, kLongTitle)
                   << Tool(7, 30, 0, kLongTitle);
    const CatalogReply reply = BuildCatalogReply(snapshot, 0, kBase, kGbk, kTwoRecords);
    const ReadReply read = Read(reply.strText);
    ASSERT_EQ(read.records.size(), 2);
    EXPECT_EQ(read.records[0][14], u"10"_s);
    // The early copy counts as a record in the leading fields.
    EXPECT_EQ(read.lead, (QStringList{u"^3"_s, u"2"_s, u"10"_s}));
    // Asked again from there, the game comes in full with its own time.
    EXPECT_EQ(Names(BuildCatalogReply(snapshot, 10, kBase, kGbk, kLimit).strText),
              (QStringList{u"g1001"_s, u"t6"_s, u"t7"_s}));
}

// A client that raises its stamp to every TIME it receives and drops tools of unknown games, as
// the desktop does, ends up with every record however small the replies are.
TEST(CatalogReplyTest, AClientRaisingItsStampSkipsNothing) {
    const QString strTitle(50, u'y');
    CatalogSnapshot snapshot;
    QSet<QString> expected;
    for (int i = 0; i < 12; ++i) {
        // The times run from 100 to 137 and do not rise with the ids.
        snapshot.games << Game(1000 + i, 100 + i * 7 % 40, strTitle);
        expected << u"g%1"_s.arg(1000 + i);
    }
    // For i = 1 this gives tool 2 at time 95 for game 1001, whose own time is 107. The times
    // repeat after 12 steps, so i = 0, 12 and 24 share time 90; every third tool belongs to no
    // game.
    for (int i = 0; i < 30; ++i) {
        // Some tools are older than their game, some share a time.
        snapshot.tools << Tool(1 + i, 90 + i * 5 % 60, i % 3 ? 1000 + i % 12 : 0, strTitle);
        expected << u"t%1"_s.arg(1 + i);
    }
    // Game 9999 is not in the snapshot, so the deletion affects none of the expected records.
    snapshot.deletions << CatalogDeletion{120, {9999}, {}};
    expected << u"d120"_s;

    QSet<QString> received;
    QSet<int> knownGames;
    qint64 nLastTime = 0;
    int nRounds = 0;
    // An empty reply is the normal end. The bound stops the test if the stamp should ever fail to
    // advance.
    for (; nRounds < 100; ++nRounds) {
        const CatalogReply reply = BuildCatalogReply(snapshot, nLastTime, kBase, kGbk, 1200);
        ASSERT_LE(ToCodePage(reply.strText, kGbk).size() + 1, 1200);
        const ReadReply read = Read(reply.strText);
        if (read.records.isEmpty())
            break;
        for (const QStringList& fields : read.records) {
            const bool bDeletion = fields.size() == 5;
            if (!bDeletion && fields[1] == u"186"_s)
                knownGames << fields[2].toInt();
            if (!bDeletion && fields[1] != u"186"_s && fields[2] != u"0"_s) {
                // Records are taken in the order they arrive, so a game has to come before its
                // tools, in this reply or in an earlier one.
                EXPECT_TRUE(knownGames.contains(fields[2].toInt()))
                    << "dropped " << fields[3].toStdString();
            }
            // A game may arrive twice, first as an early copy and later in full; the set counts it
            // once.
            received << Name(fields);
            // The time is in field 3 of a deletion and in field 14 of the others. Times within a
            // reply need not rise, so the highest one is kept.
            nLastTime = std::max(nLastTime, (bDeletion ? fields[3] : fields[14]).toLongLong());
        }
    }
    EXPECT_EQ(received, expected);
    EXPECT_GT(nRounds, 2); // the replies really were cut
}

} // namespace
