#include "common/net/ReportFraming.h"
#include "common/platform/CodePage.h"
#include "server/replies/OrderReply.h"
#include "server/replies/VersionReply.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kGbkName = u"GBK"_s;

QStringList Fields(const QString& strText) {
    return SplitFields(strText, DC1);
}

TEST(OrderReplyTest, MergesTheChangesNewerThanTheStamp) {
    // With both changes, the newer one at stamp 200 puts 1003 at 3 and 1002 at 1. The older then
    // loses both its moves, 1001 because position 3 is taken and 1002 because that game is already
    // placed. The result runs by position, 1002,1 before 1003,3, whichever change is listed first.
    const OrderChange older{100, {{1001, 3}, {1002, 5}}};
    const OrderChange newer{200, {{1003, 3}, {1002, 1}}};
    // A change whose stamp equals nPxTime is not newer. One without moves still sets the news flag
    // and passes on its stamp, as 300 does in the last row.
    const struct {
        const char* pszWhat;
        QList<OrderChange> changes;
        qint64 nPxTime;
        QStringList expected;
    } cases[] = {
        {"no change at all", {}, 0, {u"^9"_s, u"0"_s, u"0"_s, u"0"_s}},
        {"nothing newer", {older, newer}, 200, {u"^9"_s, u"0"_s, u"0"_s, u"0"_s}},
        {"one change", {older}, 0, {u"^9"_s, u"2"_s, u"0"_s, u"1"_s, u"1001,3|1002,5"_s, u"100"_s}},
        {"the later change wins games and positions",
         {newer, older},
         0,
         {u"^9"_s, u"2"_s, u"0"_s, u"1"_s, u"1002,1|1003,3"_s, u"200"_s}},
        {"only the newer one",
         {older, newer},
         150,
         {u"^9"_s, u"2"_s, u"0"_s, u"1"_s, u"1002,1|1003,3"_s, u"200"_s}},
        {"a new stamp without moves",
         {OrderChange{300, {}}},
         0,
         {u"^9"_s, u"0"_s, u"0"_s, u"1"_s, u""_s, u"300"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fields(BuildOrderReply(c.changes, c.nPxTime, kGbkName, 512).strText), c.expected)
            << c.pszWhat;
}

TEST(OrderReplyTest, KeepsWithinFiftyMovesAndTheReplyLimit) {
    OrderChange many{10, {}};
    for (int i = 1; i <= 60; ++i)
        many.moves << OrderMove{1000 + i, i};
    const OrderReply fifty = BuildOrderReply({many}, 0, kGbkName, 512);
    EXPECT_EQ(fifty.nMoves, 50);
    EXPECT_EQ(fifty.nDropped, 10);
    EXPECT_EQ(Fields(fifty.strText)[4].split(u'|').size(), 50);

    // These fifty moves meet the byte limit instead of the count. Nine digits, a comma and the
    // position make 11 or 12 bytes each, 640 with the separators, which is more than 512, so some
    // must be dropped.
    OrderChange wide{10, {}};
    for (int i = 1; i <= 50; ++i)
        wide.moves << OrderMove{123456700 + i, i};
    const OrderReply cut = BuildOrderReply({wide}, 0, kGbkName, 512);
    EXPECT_LT(ToCodePage(cut.strText, kGbkName).size(), 512);
    EXPECT_GT(cut.nDropped, 0);
    EXPECT_EQ(Fields(cut.strText)[4].split(u'|').size(), cut.nMoves);
}

TEST(VersionReplyTest, AnnouncesAClientWithALaterSerTime) {
    const ClientRelease release{u"1.1.0"_s, 500, u"packages/JovraClient-1.1.0.zip"_s};
    const QStringList current{u"^1"_s, u"0"_s, u"0"_s, u"0"_s};
    const QStringList newer{u"^1"_s,
                            u"0"_s,
                            u"0"_s,
                            u"1"_s,
                            u"500"_s,
                            u"1.1.0"_s,
                            u"http://h:1/files/packages/JovraClient-1.1.0.zip"_s};
    // The number in the sent stamp decides: an empty one counts as older, " 499x" reads as 499 and
    // is below 500, while 500 and 600 bring no update. The 600-character path cannot fit into 512
    // bytes, so no client is announced at all.
    const struct {
        std::optional<ClientRelease> client;
        QString strSent;
        QStringList expected;
    } cases[] = {
        {std::nullopt, u""_s, current},
        {release, u""_s, newer},
        {release, u"499"_s, newer},
        {release, u" 499x"_s, newer},
        {release, u"500"_s, current},
        {release, u"600"_s, current},
        {ClientRelease{u"2"_s, 9, u"https://cdn.example/c.zip"_s},
         u"1"_s,
         {u"^1"_s, u"0"_s, u"0"_s, u"1"_s, u"9"_s, u"2"_s, u"https://cdn.example/c.zip"_s}},
        // A cut address would send the updater to a wrong file.
        {ClientRelease{u"2"_s, 9, QString(600, u'p')}, u"1"_s, current},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            Fields(BuildVersionReply(c.client, c.strSent, u"http://h:1"_s, kGbkName, 512).strText),
            c.expected)
            << c.strSent.toStdString();
}

} // namespace
