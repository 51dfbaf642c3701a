#include "common/net/CatalogReplyLayout.h"
#include "common/net/OrderReplyLayout.h"
#include "common/net/ReplyNumbers.h"
#include "common/net/ReportFraming.h"
#include "common/net/VersionReplyLayout.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

// A reply written readably: ";" stands for DC1, "#" for DC2.
QString Wire(const QString& strText) {
    return QString(strText).replace(u';', DC1).replace(u'#', DC2);
}

TEST(ReplyNumbersTest, ReadsNumbersAsTheDesktopDoes) {
    // The two readers differ at exponents: ReadNumber takes 1e3 as 1000, while ReadAtoi stops at
    // the e and gives 1. In the same way 1e-999 is 0 to one and 1 to the other. Both cut fractions
    // towards zero, so -3.9 gives -3, and both clamp 99999999999 to kMax instead of wrapping.
    const struct {
        const char16_t* pszText;
        int nNumber; // ReadNumber
        int nAtoi;   // ReadAtoi
    } cases[] = {
        {u"186", 186, 186},   {u" 186", 186, 186},
        {u"186.0", 186, 186}, {u"-3.9", -3, -3},
        {u"1e3", 1000, 1},    {u".5x", 0, 0},
        {u"12abc", 12, 12},   {u"abc", 0, 0},
        {u"", 0, 0},          {u"+7", 7, 7},
        {u"\t\n42", 42, 42},  {u"99999999999", kMax, kMax},
        {u"1e999", kMax, 1},  {u"-1e999", -kMax - 1, -1},
        {u"1e-999", 0, 1},
    };
    for (const auto& c : cases) {
        const QString strText = QString::fromUtf16(c.pszText);
        EXPECT_EQ(ReadNumber(strText), c.nNumber) << strText.toStdString();
        EXPECT_EQ(ReadAtoi(strText), c.nAtoi) << strText.toStdString();
    }
}

TEST(ReplyNumbersTest, PlainIdsAreDecimalNumbersInRange) {
    EXPECT_EQ(ReadPlainId(u"1021"), 1021);
    EXPECT_EQ(ReadPlainId(u"2147483647"), 2147483647);
    for (const QStringView text : {u"", u"0", u"007", u"-3", u"+3", u" 3", u"3 ", u"2147483648",
                                   u"99999999999", u"defaultC", u"1e3", u"٣"}) {
        SCOPED_TRACE(text.toString().toStdString());
        EXPECT_FALSE(ReadPlainId(text));
    }
}

// Incomplete must survive the trip too, so for it the writer has to put a 1 into field three yet
// stay below seven fields.
TEST(VersionReplyLayoutTest, WhatIsWrittenReadsBack) {
    const VersionReplyValues cases[] = {
        {},
        {VersionNews::Newer, u"1800000000"_s, u"2.0.0"_s, u"http://h/p.zip"_s},
        {VersionNews::Incomplete, {}, {}, {}},
    };
    for (const VersionReplyValues& values : cases) {
        const QString strReply = WriteVersionReply(values);
        EXPECT_EQ(ReadVersionReply(strReply), values) << strReply.toStdString();
    }
}

// Fields count from zero, so field three is the fourth. It is compared as text: "1 " and "01"
// announce nothing. With an exact 1, four or six fields give Incomplete, seven give Newer, and an
// eighth is ignored. Empty fields count as present, so x;y;z;1;;; is Newer with three empty
// values.
TEST(VersionReplyLayoutTest, OnlyAFieldThreeOfExactlyOneWithSevenFieldsAnnouncesAClient) {
    const struct {
        QString strReply;
        VersionReplyValues expected;
    } cases[] = {
        {u""_s, {}},
        {u"^1;0;0"_s, {}},
        {u"^1;0;0;1 ;1800000000;2.0.0;http://h/p.zip"_s, {}},
        {u"^1;0;0;01;1800000000;2.0.0;http://h/p.zip"_s, {}},
        {u"^1;0;0;1"_s, {VersionNews::Incomplete, {}, {}, {}}},
        {u"^1;0;0;1;1800000000;2.0.0"_s, {VersionNews::Incomplete, {}, {}, {}}},
        {u"^1;0;0;1;1800000000;2.0.0;http://h/p.zip;more"_s,
         {VersionNews::Newer, u"1800000000"_s, u"2.0.0"_s, u"http://h/p.zip"_s}},
        // Whatever the server puts into the fields the desktop does not read.
        {u"x;y;z;1;;;"_s, {VersionNews::Newer, {}, {}, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadVersionReply(Wire(c.strReply)), c.expected) << c.strReply.toStdString();
}

// In the last case the list has no pairs but text follows it; the list must come back empty, not
// as one pair of zeros.
TEST(OrderReplyLayoutTest, WhatIsWrittenReadsBack) {
    const OrderReplyValues cases[] = {
        {},
        {true, {{101, 3}, {102, 1}}, u"1700000300"_s},
        {true, {{101, 3}}, {}},
        {true, {}, u"77"_s},
    };
    for (const OrderReplyValues& values : cases) {
        const QString strReply = WriteOrderReply(values);
        EXPECT_EQ(ReadOrderReply(strReply), values) << strReply.toStdString();
    }
}

// The list is cut at "|" and each piece at its comma. A missing or unreadable number becomes 0, so
// 7 gives {7, 0} and x,2 gives {0, 2}. An "||" gives three pairs of zeros, but a missing list
// gives none. The number in field one is not held against the pieces: the long case says 6 and
// yields seven pairs.
TEST(OrderReplyLayoutTest, ReadsFieldThreeExactlyAndMissingFieldsAsEmpty) {
    const struct {
        QString strReply;
        OrderReplyValues expected;
    } cases[] = {
        {u""_s, {}},
        {u"^9;0;0"_s, {}},
        {u"^9;2;0;0;1001,1;5"_s, {}},
        {u"^9;2;0; 1;1001,1;5"_s, {}},
        {u"^9;2;0;1;101,3"_s, {true, {{101, 3}}, {}}},
        {u"^9;2;0;1"_s, {true, {}, {}}},
        // Every piece, its numbers read like atoi; which of them count is the reader's caller's.
        {u"^9;6;0;1;101,3|102,3|7|0,4|5,-1|x,2| 8,+9x;77"_s,
         {true, {{101, 3}, {102, 3}, {7, 0}, {0, 4}, {5, -1}, {0, 2}, {8, 9}}, u"77"_s}},
        {u"x;y;z;1;||;9;more"_s, {true, {{0, 0}, {0, 0}, {0, 0}}, u"9"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOrderReply(Wire(c.strReply)), c.expected) << c.strReply.toStdString();
}

// Leaves strVersion, nScale and strNote at their defaults, so the round trip also shows that a
// game reads back with them unset.
CatalogAddRecord Game(int nId, qint64 nTime) {
    CatalogAddRecord game;
    game.bGame = true;
    game.nType = 186;
    game.nGameId = nId;
    game.nId = nId;
    game.strIdText = QString::number(nId);
    game.strTitle = u"游戏 "_s + QString::number(nId);
    game.strInfo = u"Info"_s;
    game.strUrl = u"http://h/down"_s;
    game.strExeName = u"game.exe"_s;
    game.strPngUrl = u"http://h/files/icons/1.png"_s;
    game.strSite = u"http://h/site"_s;
    game.strShowWeb = u"/show"_s;
    game.nTime = nTime;
    return game;
}

CatalogAddRecord Tool(int nType, int nGameId, int nId, qint64 nTime) {
    CatalogAddRecord tool;
    tool.nType = nType;
    tool.nGameId = nGameId;
    tool.nId = nId;
    tool.strIdText = QString::number(nId);
    tool.strTitle = u"Tool"_s;
    tool.strVersion = u"1.0"_s;
    tool.nScale = 3;
    tool.strInfo = u"Info"_s;
    tool.strUrl = u"http://h/pkg.zip"_s;
    tool.strExeName = u"run.sh"_s;
    tool.strPngUrl = u"http://h/t.png"_s;
    tool.strNote = u"note"_s;
    tool.nTime = nTime;
    return tool;
}

// The records' times run 400, 450, 500, 600, 550, so a writer or reader that sorted by time would
// fail here.
TEST(CatalogReplyLayoutTest, WhatIsWrittenReadsBack) {
    const CatalogReplyValues cases[] = {
        {100, {}},
        {600,
         {CatalogDeleteRecord{{12, 22222}, {678}, 400}, CatalogDeleteRecord{{}, {}, 450},
          Game(1001, 500), Tool(191, 1001, 2001, 600), Tool(187, 0, 3001, 550)}},
        {700, {Tool(188, 0, 7, 700)}},
    };
    for (const CatalogReplyValues& values : cases) {
        const QString strReply = WriteCatalogReply(values);
        EXPECT_EQ(ReadCatalogReply(strReply), values) << strReply.toStdString();
    }
}

TEST(CatalogReplyLayoutTest, ReadsRecordsByTheirNumberOfFields) {
    const QString strTool = u"1;187;0;7;T;1.0;3;I;u;e;p;;;n;100"_s;
    CatalogAddRecord tool = Tool(187, 0, 7, 100);
    tool.strTitle = u"T"_s;
    tool.strInfo = u"I"_s;
    tool.strUrl = u"u"_s;
    tool.strExeName = u"e"_s;
    tool.strPngUrl = u"p"_s;
    tool.strNote = u"n"_s;
    CatalogAddRecord nineFields;
    nineFields.nType = 187;
    nineFields.nId = 8;
    nineFields.strIdText = u"8"_s;
    nineFields.strTitle = u"T"_s;
    nineFields.strVersion = u"1.0"_s;
    nineFields.nScale = 3;
    nineFields.strInfo = u"I"_s;
    nineFields.strUrl = u"u"_s;
    CatalogAddRecord looseType = tool;
    looseType.nType = 186;
    CatalogAddRecord textId = tool;
    textId.nId = 123;
    textId.strIdText = u"00123"_s;

    // DeleteLists shows when the lists of a delete record count. Its first field must contain
    // 4567: x4567x will do, while 456 leaves both lists empty although they are filled. A list
    // field as short as 1234 gives nothing, yet 00012 gives 12, and 678 counts beside 12345. The
    // fourth field is read like atoi, so 1e3 becomes 1. EightFieldsFirst has empty lists because
    // its first field is just 1.
    const struct {
        const char* pszName;
        QString strReply;
        QList<CatalogRecord> expected;
    } cases[] = {
        {"Empty", u""_s, {}},
        {"LeadingFieldsOnly", u"^3;0;100"_s, {}},
        {"TypeColumnInFirstAndLaterRecords",
         u"^3;2;100;"_s + strTool + u"#"_s + strTool,
         {tool, tool}},
        // 8 fields in all: the first record (3 leading fields and 5 more) is a delete record, a
        // later one is ignored.
        {"EightFieldsFirst",
         u"^3;1;100;1;186;1001;1001;Title"_s,
         {CatalogDeleteRecord{{}, {}, 1001}}},
        {"EightFieldsLater", u"^3;2;100;"_s + strTool + u"#1;187;0;8;T;1.0;3;I"_s, {tool}},
        // More than 8: an add/update record whose missing columns read as empty.
        {"NineFieldsLater",
         u"^3;2;100;"_s + strTool + u"#1;187;0;8;T;1.0;3;I;u"_s,
         {tool, nineFields}},
        {"OtherCountsIgnored", u"^3;2;100;a;b#1;2;3;4;5;6"_s, {}},
        // "186" must match exactly; otherwise the record is a tool of TYPE 186.
        {"LooseGameTypes",
         u"^3;2;100;1; 186;0;7;T;1.0;3;I;u;e;p;;;n;100#1;186.0;0;7;T;1.0;3;I;u;e;p;;;n;100"_s,
         {looseType, looseType}},
        {"IdTextAsReceived", u"^3;1;100;1;187;0;00123;T;1.0;3;I;u;e;p;;;n;100"_s, {textId}},
        {"DeleteLists",
         u"^3;4;100;4567;1234;12345;7;0#x4567x;12345,678;00012;8;0#456;22222;12345;9;0#4567;;;1e3;0"_s,
         {CatalogDeleteRecord{{}, {12345}, 7}, CatalogDeleteRecord{{12345, 678}, {12}, 8},
          CatalogDeleteRecord{{}, {}, 9}, CatalogDeleteRecord{{}, {}, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Only the records are compared; the leading number, 100 in the filled replies, is left to
        // the round trip test.
        EXPECT_EQ(ReadCatalogReply(Wire(c.strReply)).records, c.expected);
    }
}

TEST(CatalogReplyLayoutTest, ACutReplyLosesItsLastRecord) {
    const CatalogReplyValues values{600, {Game(1001, 500), Game(1002, 600), Game(1003, 600)}};
    const QString strReply = WriteCatalogReply(values);
    // The ten characters must all come from the last record. Cutting past its separator would cost
    // the second record as well.
    const QString strCut = strReply.left(strReply.size() - 10);
    EXPECT_EQ(ReadCatalogReply(strCut, true), (CatalogReplyValues{600, values.records.first(2)}));
    // A whole last record is lost as well: the reader cannot tell it was whole.
    EXPECT_EQ(ReadCatalogReply(strReply, true), (CatalogReplyValues{600, values.records.first(2)}));
    // With a single record the list ends up empty, but the leading 600 is still read.
    EXPECT_EQ(ReadCatalogReply(WriteCatalogReply({600, {Game(1001, 500)}}), true),
              (CatalogReplyValues{600, {}}));
}

} // namespace
