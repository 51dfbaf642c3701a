/*
 * Checks how an order reply is read into a list of moves and how such a list changes a catalog.
 * The parsing cases build reply text with OrderReplyText and compare the whole result of
 * NewGameOrder. The applying cases start from six games, call ApplyGameOrder and read the outcome
 * twice, from the catalog in memory and from the files in the program directory. Both halves are
 * tables of named cases, so a further rule is one more row.
 */
#include "desk/serverlink/GameOrder.h"
#include "common/ini/ProfileFile.h"
#include "common/net/OrderReplyLayout.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "tests/desk/serverlink/SyncReplies.h"
#include "tests/support/CatalogFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ParseCase {
    const char* pszName;
    QString strReply;
    std::optional<CGameOrder> order;
};

class NewGameOrderTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NewGameOrderTest, KeepsTheAnnouncedMovesWithinTheLimits) {
    EXPECT_EQ(NewGameOrder(ReadOrderReply(GetParam().strReply)), GetParam().order);
}

// Gives "1001,1|1002,2|..." for the limit case. ManyMoves holds the same pairs in parsed form, so
// 60 pieces compared with 50 moves also shows that the first 50 are kept, not the last.
QString ManyPieces(int nCount) {
    QStringList pieces;
    for (int i = 1; i <= nCount; ++i)
        pieces << u"%1,%2"_s.arg(1000 + i).arg(i);
    return pieces.join(u'|');
}

QList<OrderReplyMove> ManyMoves(int nCount) {
    QList<OrderReplyMove> moves;
    for (int i = 1; i <= nCount; ++i)
        moves << OrderReplyMove{1000 + i, i};
    return moves;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, NewGameOrderTest,
    ::testing::Values(
        ParseCase{"NoNews", OrderReplyText(u"0"_s, {u"1001,1"_s, u"5"_s}), std::nullopt},
        // Pieces with a number that is not positive are dropped.
        ParseCase{"Moves", OrderReplyText(u"1"_s, {u"101,3|102,3|7|0,4|5,-1|x,2"_s, u"77"_s}),
                  CGameOrder{{{101, 3}, {102, 3}}, u"77"_s}},
        ParseCase{"FiftyPiecesAtMost", OrderReplyText(u"1"_s, {ManyPieces(60), u"9"_s}),
                  CGameOrder{ManyMoves(50), u"9"_s}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.pszName; });

struct ApplyCase {
    const char* pszName;
    QList<OrderReplyMove> moves;
    QList<int> games; // after the moves
};

// Games 101 to 106 in this order.
class GameOrderApplyTest : public ::testing::TestWithParam<ApplyCase> {
protected:
    void SetUp() override {
        for (int nId = 101; nId <= 106; ++nId) {
            CNetGame game;
            game.m_nGameId = nId;
            m_catalog.PutNetGame(game, 1000);
        }
    }

    QList<int> GameIds() const {
        QList<int> ids;
        for (const CNetGame& game : m_catalog.NetGames())
            ids << game.m_nGameId;
        return ids;
    }

    // The directory is declared before the catalog because members are built in this order and the
    // catalog takes its path from it.
    ProgramDir m_dir{ProgramDir::CatalogFolders};
    CCatalog m_catalog{m_dir.AppDir()};
};

TEST_P(GameOrderApplyTest, MovesGamesAndStoresTheStamp) {
    ApplyGameOrder(m_catalog, {GetParam().moves, u"1234"_s});
    EXPECT_EQ(GameIds(), GetParam().games);
    // The files say the same, and "pxtime" is replaced whether or not a game moved.
    EXPECT_EQ(m_dir.Value(u"usercfg.dat"_s, u"jovraver"_s, u"pxtime"_s), u"1234");
    // SIZE holds the count and the keys start at 1, hence i + 1 below: after "BeyondTheEnd" key 1
    // holds 102 and key 6 holds 101.
    EXPECT_EQ(m_dir.Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"SIZE"_s), u"6");
    for (qsizetype i = 0; i < GetParam().games.size(); ++i)
        EXPECT_EQ(m_dir.Value(u"gamecfg.dat"_s, u"NETGAME"_s, QString::number(i + 1)),
                  QString::number(GetParam().games[i]));
}

// Positions count from 1. In "ClaimedPositionIgnored" game 101 goes to place 3, giving 102, 103,
// 101, and the move of 102 to that same place is then dropped. Position 100 leaves the order
// alone, yet 50 is accepted and puts the game last.
INSTANTIATE_TEST_SUITE_P(
    Moves, GameOrderApplyTest,
    ::testing::Values(
        ApplyCase{"None", {}, {101, 102, 103, 104, 105, 106}},
        ApplyCase{"ClaimedPositionIgnored", {{101, 3}, {102, 3}}, {102, 103, 101, 104, 105, 106}},
        ApplyCase{"OutOfRange", {{101, 100}, {102, 100}}, {101, 102, 103, 104, 105, 106}},
        ApplyCase{
            "AscendingInsertion", {{106, 1}, {101, 2}, {105, 6}}, {106, 101, 102, 103, 104, 105}},
        ApplyCase{"BeyondTheEnd", {{101, 50}}, {102, 103, 104, 105, 106, 101}},
        // A missing game keeps its position claimed: the later move for it is ignored.
        ApplyCase{"MissingGameKeepsItsClaim",
                  {{999, 1}, {105, 1}, {104, 2}},
                  {101, 104, 102, 103, 105, 106}},
        ApplyCase{"SameGameTwice", {{103, 1}, {103, 5}}, {103, 101, 102, 104, 105, 106}}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return info.param.pszName; });

} // namespace
