#include "server/catalog/CatalogLoader.h"
#include "tests/support/CatalogFolder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(CatalogLoaderTest, ReadsGoodRecordsAndNamesEveryBrokenOne) {
    CatalogFolder catalog;
    ASSERT_TRUE(catalog.IsValid());
    catalog.AddGame(1003, 100, u"幻剑奇缘"_s, {{u"icon"_s, u"icons/1003.png"_s}});
    catalog.AddTool(2003, 189, 0, 101, u"论坛"_s, {{u"url"_s, u"/forum-1122-1.html"_s}});
    catalog.AddTool(2004, 191, 1003, 102, u"助手"_s, {{u"scale"_s, 2}});
    // The deletion at time 90 names tool 2005, whose file below has time 80, so that tool must be
    // dropped. Tool 7 has no file, yet it stays in the deletion's list.
    catalog.SetDeletions({QJsonObject{{u"time"_s, 90}, {u"tools"_s, QJsonArray{7, 2005}}}});
    catalog.SetClient(
        {{u"version"_s, u"1.1"_s}, {u"sertime"_s, 500}, {u"package"_s, u"packages/c.zip"_s}});

    // Only the start of each message is compared, so its remaining words may change. Some values
    // sit right at a limit: 2147483648 is one more than a signed 32-bit number holds, and 02004
    // would read as the good tool 2004 if leading zeros were accepted.
    const struct {
        QString strFile;
        QByteArray content;
        QString strProblem;
    } broken[] = {
        {u"games/abc.json"_s, R"({"time": 1})", u"games/abc.json must be named"_s},
        {u"games/999.json"_s, R"({"time": 1})", u"games/999.json must be named"_s},
        {u"games/1001.json"_s, R"({"time": 1,)", u"games/1001.json is no valid JSON"_s},
        {u"games/1002.json"_s, R"({"title": "x"})", u"games/1002.json needs a time"_s},
        {u"games/1004.json"_s, R"({"time": 2147483648})", u"games/1004.json needs a time"_s},
        {u"tools/2011.json"_s, R"({"type": 191, "time": 1})",
         u"tools/2011.json has an id ending"_s},
        {u"tools/2001.json"_s, R"({"type": 186, "time": 1})", u"tools/2001.json needs a type"_s},
        {u"tools/2002.json"_s, R"({"type": 191, "game": 4242, "time": 1})",
         u"tools/2002.json belongs to a game"_s},
        {u"tools/100001.json"_s, R"({"type": 191, "time": 1})",
         u"tools/100001.json must be named"_s},
        {u"tools/02004.json"_s, R"({"type": 191, "time": 1})", u"tools/02004.json must be named"_s},
        {u"tools/2005.json"_s, R"({"type": 191, "time": 80})",
         u"tools/2005.json is removed by a later deletion"_s},
        {u"order.json"_s, R"([{"time": 5, "moves": [{"game": 1003, "position": 100}]}])",
         u"order.json has a move"_s},
        {u"client.json"_s, R"({"version": "1.1", "sertime": 500})", u"client.json needs"_s},
    };
    for (const auto& c : broken)
        catalog.Write(c.strFile, c.content);

    const CatalogSnapshot snapshot = LoadCatalog(catalog.Path());
    ASSERT_EQ(snapshot.games.size(), 1);
    EXPECT_EQ(snapshot.games[0].nId, 1003);
    EXPECT_EQ(snapshot.games[0].strIcon, u"icons/1003.png"_s);
    ASSERT_EQ(snapshot.tools.size(), 2);
    EXPECT_EQ(snapshot.FindTool(2004)->nGameId, 1003);
    EXPECT_EQ(snapshot.FindTool(2004)->nScale, 2);
    EXPECT_EQ(snapshot.FindTool(2003)->strUrl, u"/forum-1122-1.html"_s);
    ASSERT_EQ(snapshot.deletions.size(), 1);
    EXPECT_EQ(snapshot.deletions[0].tools, (QList<int>{7, 2005}));
    ASSERT_EQ(snapshot.orders.size(), 1);
    // Only the bad move is dropped; the order record around it stays.
    EXPECT_TRUE(snapshot.orders[0].moves.isEmpty());
    EXPECT_FALSE(snapshot.client);
    for (const auto& c : broken) {
        EXPECT_TRUE(std::any_of(snapshot.problems.begin(), snapshot.problems.end(),
                                [&](const QString& s) { return s.startsWith(c.strProblem); }))
            << c.strProblem.toStdString();
    }
    // Each of the 13 distinct beginnings was found above, so an equal count means one problem for
    // each broken file and none for the good ones.
    EXPECT_EQ(snapshot.problems.size(), qsizetype(std::size(broken)));
}

TEST(CatalogLoaderTest, AnEmptyFolderIsAnEmptyCatalog) {
    CatalogFolder catalog;
    const CatalogSnapshot snapshot = LoadCatalog(catalog.Path());
    EXPECT_TRUE(snapshot.games.isEmpty());
    EXPECT_TRUE(snapshot.tools.isEmpty());
    EXPECT_FALSE(snapshot.client);
    // Having no records and no client is a valid state, not a problem to report.
    EXPECT_TRUE(snapshot.problems.isEmpty());
}

} // namespace
