#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/LastTime.h"
#include "desk/serverlink/CatalogReplyApply.h"
#include "desk/serverlink/SyncHold.h"
#include "tests/desk/serverlink/SyncReplies.h"
#include "tests/support/CatalogFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A program directory with a catalog, an icon fetcher that records what it is asked for and
// writes the file, and a hold that records its requests.
class CatalogReplyTest : public ::testing::Test {
protected:
    // Returns the number of records handled, which can exceed the number stored: a tool of an
    // unknown game counts though it is dropped.
    int Apply(const QString& strReply, bool bCut = false) {
        // The hold passes true when it asks for the splash and false when it holds the window
        // without it.
        CSyncHold hold([this](bool bSplash) { m_holds << bSplash; });
        return ApplyCatalogReply(m_catalog, strReply, m_fnFetch, hold, bCut);
    }

    QList<int> GameIds() const {
        QList<int> ids;
        for (const CNetGame& game : m_catalog.NetGames())
            ids << game.m_nGameId;
        return ids;
    }

    QList<int> ToolIds() const {
        QList<int> ids;
        for (const CGameTool& tool : m_catalog.Tools())
            ids << tool.m_nId;
        return ids;
    }

    // An unknown game and a game without tools both give an empty list. m_pGameTools may be null,
    // hence the check before it is followed.
    QList<int> GameToolIds(int nGameId) const {
        QList<int> ids;
        const auto game = m_catalog.FindNetGame(nGameId);
        if (game && game->m_pGameTools)
            for (const CGameTool& tool : *game->m_pGameTools)
                ids << tool.m_nId;
        return ids;
    }

    ProgramDir m_dir{ProgramDir::CatalogFolders};
    CCatalog m_catalog{m_dir.AppDir()};
    QStringList m_fetched; // the paths, relative to the program directory
    QList<bool> m_holds;
    // Writes the address itself as the file's content, so a fetched icon exists on disk without a
    // network. Each path is recorded without the program directory, for example as
    // GameIcon/1001.png.
    const IconFetcher m_fnFetch = [this](const QString& strUrl, const QString& strPath) {
        m_fetched << strPath.mid(m_dir.AppDir().size());
        QFile file(strPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(strUrl.toUtf8());
    };
};

struct AddCase {
    const char* pszName;
    QString strReply;
    int nHandled;
    QList<int> games;
    QList<int> tools; // general tools
    QStringList fetched;
    // One entry at most in these cases: the first change of a run decides it, and a reply without
    // records makes no request.
    QList<bool> holds;
};

class CatalogReplyAddTest : public CatalogReplyTest,
                            public ::testing::WithParamInterface<AddCase> {};

TEST_P(CatalogReplyAddTest, AppliesTheRecords) {
    const AddCase& c = GetParam();
    EXPECT_EQ(Apply(c.strReply), c.nHandled);
    EXPECT_EQ(GameIds(), c.games);
    EXPECT_EQ(ToolIds(), c.tools);
    EXPECT_EQ(m_fetched, c.fetched);
    EXPECT_EQ(m_holds, c.holds);
}

// Keeps the first nColumns columns; the record must have at least that many. The first record of a
// reply carries three more fields in front, since its TYPE is field 4 instead of 1: a game record
// shortened to 5 columns thus arrives as one of 8 fields.
QStringList Shortened(QStringList record, qsizetype nColumns) {
    return record.first(nColumns);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CatalogReplyAddTest,
    ::testing::Values(
        AddCase{"Empty", QString(), 0, {}, {}, {}, {}},
        AddCase{"NoRecords", CatalogReplyText({}), 0, {}, {}, {}, {}},
        // TYPE is field 4 of the first record and field 1 of the later ones.
        AddCase{"TypeColumnInFirstAndLaterRecords",
                CatalogReplyText({GameRecord(u"1001"_s, u"http://h/i/1001.png"_s),
                                  ToolRecord(u"187"_s, 0, u"7"_s, QString()),
                                  GameRecord(u"1002"_s, u"http://h/i/1002.png"_s)}),
                3,
                {1001, 1002},
                {7},
                {u"GameIcon/1001.png"_s, u"GameIcon/1002.png"_s},
                {true}},
        // The first record with 8 fields in all is a delete record; a later one is ignored.
        AddCase{"EightFieldsFirst",
                CatalogReplyText({Shortened(GameRecord(u"1001"_s, u"http://h/1.png"_s), 5)}),
                1,
                {},
                {},
                {},
                {false}},
        AddCase{"EightFieldsLater",
                CatalogReplyText({ToolRecord(u"187"_s, 0, u"7"_s, QString()),
                                  Shortened(ToolRecord(u"187"_s, 0, u"8"_s, QString()), 8)}),
                1,
                {},
                {7},
                {},
                {true}},
        // Fewer columns than the record has: the missing ones read as empty.
        AddCase{"NineFieldsLater",
                CatalogReplyText({ToolRecord(u"187"_s, 0, u"7"_s, QString()),
                                  Shortened(ToolRecord(u"187"_s, 0, u"8"_s, QString()), 9)}),
                2,
                {},
                {7, 8},
                {},
                {true}},
        // "186" must match exactly; otherwise the record is a tool of TYPE 186.
        AddCase{"LooseGameTypesAreTools",
                CatalogReplyText({ToolRecord(u" 186"_s, 0, u"9"_s, QString()),
                                  ToolRecord(u"186.0"_s, 0, u"10"_s, QString())}),
                2,
                {},
                {9, 10},
                {},
                {true}},
        AddCase{"GameIconNameLengths",
                CatalogReplyText(
                    {GameRecord(u"1001"_s, u"http://h/"_s + QString(15, u'a') + u".png"_s),
                     GameRecord(u"1002"_s, u"http://h/"_s + QString(16, u'a') + u".png"_s),
                     GameRecord(u"1003"_s, u"noslash.png"_s), GameRecord(u"1004"_s, QString())}),
                4,
                {1001, 1002, 1003, 1004},
                {},
                {u"GameIcon/1001.png"_s, u"GameIcon/1003.png"_s},
                {true}},
        AddCase{"ToolIconsOnlyFor191And192",
                CatalogReplyText({ToolRecord(u"190"_s, 0, u"1"_s, u"http://h/1.png"_s),
                                  ToolRecord(u"191"_s, 0, u"123"_s, u"http://h/2.png"_s),
                                  ToolRecord(u"192"_s, 0, u"3"_s, u"http://h/3.png"_s),
                                  ToolRecord(u"192"_s, 0, u"4"_s, QString())}),
                4,
                {},
                {1, 123, 3, 4},
                {u"ToolIcon/123.png"_s, u"ToolIcon/3.png"_s},
                {true}},
        // Ids name files: a record whose id is no plain decimal number in range is dropped, and
        // nothing is named after it (the default icons among them).
        AddCase{"RecordsWhoseIdIsNoPlainNumberAreDropped",
                CatalogReplyText({ToolRecord(u"191"_s, 0, u"../../x"_s, u"http://h/1.png"_s),
                                  ToolRecord(u"191"_s, 0, u"5/../../y"_s, u"http://h/2.png"_s),
                                  ToolRecord(u"191"_s, 0, u".."_s, u"http://h/3.png"_s),
                                  ToolRecord(u"191"_s, 0, u"6\\z"_s, u"http://h/4.png"_s),
                                  ToolRecord(u"191"_s, 0, u"defaultC"_s, u"http://h/5.png"_s),
                                  ToolRecord(u"192"_s, 0, u"defaultD"_s, u"http://h/6.png"_s),
                                  ToolRecord(u"191"_s, 0, u"00123"_s, u"http://h/7.png"_s),
                                  ToolRecord(u"191"_s, 0, u"-8"_s, u"http://h/8.png"_s),
                                  ToolRecord(u"191"_s, 0, u"2147483648"_s, u"http://h/9.png"_s),
                                  ToolRecord(u"191"_s, 0, u"9.5"_s, u"http://h/10.png"_s),
                                  GameRecord(u"0"_s, u"http://h/11.png"_s),
                                  GameRecord(u"-1002"_s, u"http://h/12.png"_s)}),
                12,
                {},
                {},
                {},
                {}},
        // A tool of a game the catalog does not hold is dropped but counts.
        AddCase{"ToolOfUnknownGame",
                CatalogReplyText({ToolRecord(u"187"_s, 4242, u"7"_s, QString())}),
                1,
                {},
                {},
                {},
                {true}}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return info.param.pszName; });

TEST_F(CatalogReplyTest, RecordsBecomeCatalogFilesAndRaiseTheStamp) {
    // The largest time stands in the middle, so a stamp taken from the last record would read 600
    // instead of 700. The game comes before its tool, because a tool of a game not yet held is
    // dropped.
    const QString strReply =
        CatalogReplyText({GameRecord(u"1001"_s, u"http://h/i/1001.png"_s, 500),
                          ToolRecord(u"191"_s, 1001, u"2001"_s, u"http://h/t.png"_s, 700),
                          ToolRecord(u"188"_s, 0, u"3001"_s, QString(), 600)});
    ASSERT_EQ(Apply(strReply), 3);

    EXPECT_EQ(m_dir.Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"1"_s), u"1001");
    EXPECT_EQ(m_dir.Value(u"gamecfg.dat"_s, u"TITLE"_s, u"1"_s), u"Title 1001");
    EXPECT_EQ(m_dir.Value(u"gamecfg.dat"_s, u"PNG"_s, u"1"_s), u"http://h/i/1001.png");
    EXPECT_EQ(m_dir.Value(u"gamecfg.dat"_s, u"TIME"_s, u"1"_s), u"500");
    // A tool with a game id goes to that game's own file, one with game id 0 to Normalcfg.dat.
    // Keys count from 1 in each file.
    EXPECT_EQ(m_dir.Value(u"GameTool/1001.dat"_s, u"TOOL"_s, u"1"_s), u"2001");
    EXPECT_EQ(m_dir.Value(u"GameTool/1001.dat"_s, u"VERSION"_s, u"1"_s), u"1.0");
    EXPECT_EQ(m_dir.Value(u"GameTool/1001.dat"_s, u"SCALE"_s, u"1"_s), u"3");
    EXPECT_EQ(m_dir.Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"1"_s), u"3001");
    EXPECT_EQ(m_dir.Value(u"Normalcfg.dat"_s, u"TYPE"_s, u"1"_s), u"188");
    EXPECT_EQ(ReadLastTime(m_dir.AppDir()), 700u);
    EXPECT_EQ(m_fetched, (QStringList{u"GameIcon/1001.png"_s, u"ToolIcon/2001.png"_s}));

    // The files load back as the desktop shows them.
    m_catalog.ReloadCatalog();
    EXPECT_EQ(GameIds(), QList<int>{1001});
    EXPECT_EQ(GameToolIds(1001), QList<int>{2001});
}

// A reply cut inside its last record: that record and those of the newest time left are not
// applied, so "lasttime" stays below all of them and the next request brings them again.
TEST_F(CatalogReplyTest, CutReplyAppliesOnlyWhatTheNextRequestWillNotRepeat) {
    const QString strReply = CatalogReplyText(
        {GameRecord(u"1001"_s, QString(), 500), GameRecord(u"1002"_s, QString(), 600),
         GameRecord(u"1003"_s, QString(), 600), GameRecord(u"1004"_s, QString(), 600)});
    const QString strCut = strReply.left(strReply.size() - 10);
    // Of the three complete records, 1002 and 1003 share time 600, the newest left, and are held
    // back; only 1001 with time 500 is applied. Applying them would raise the stamp to 600, and
    // 1004, also of time 600, could be missed by the next request.
    ASSERT_EQ(Apply(strCut, true), 1);
    EXPECT_EQ(GameIds(), QList<int>{1001});
    EXPECT_EQ(ReadLastTime(m_dir.AppDir()), 500u);

    // The same text received whole is applied whole.
    ASSERT_EQ(Apply(strReply), 4);
    EXPECT_EQ(GameIds(), (QList<int>{1001, 1002, 1003, 1004}));
    EXPECT_EQ(ReadLastTime(m_dir.AppDir()), 600u);
}

TEST_F(CatalogReplyTest, GameIconIsDeletedBeforeItsDownload) {
    m_dir.AddGameIcon(1001);
    const IconFetcher fnFailing = [this](const QString&, const QString& strPath) {
        // Checked at the moment of the request: the old icon must be gone by then. Nothing is
        // written, as with a failed download, so the game ends up without an icon rather than with
        // an outdated one.
        EXPECT_FALSE(QFile::exists(strPath));
        m_fetched << strPath;
    };
    CSyncHold hold({});
    ApplyCatalogReply(m_catalog, CatalogReplyText({GameRecord(u"1001"_s, u"http://h/1.png"_s)}),
                      fnFailing, hold);
    // Makes sure the fetcher ran; otherwise its expectation would never have been tested.
    ASSERT_EQ(m_fetched.size(), 1);
    EXPECT_FALSE(QFile::exists(GameIconPath(m_dir.AppDir(), 1001)));
}

TEST_F(CatalogReplyTest, UpdatedGameKeepsItsPlaceAndTools) {
    Apply(CatalogReplyText({GameRecord(u"1001"_s, QString()), GameRecord(u"1002"_s, QString()),
                            ToolRecord(u"187"_s, 1001, u"5"_s, QString())}));
    // Same id, later time: the entry is changed in place. Adding it anew would move 1001 behind
    // 1002 and lose tool 5.
    Apply(CatalogReplyText({GameRecord(u"1001"_s, QString(), 900)}));
    EXPECT_EQ(GameIds(), (QList<int>{1001, 1002}));
    EXPECT_EQ(GameToolIds(1001), QList<int>{5});
    EXPECT_EQ(m_catalog.FindNetGame(1001)->m_nTime, 900);
}

struct DeleteCase {
    const char* pszName;
    QStringList record;
    QList<int> games;
    QList<int> tools;
    QList<int> gameTools; // of game 1001
};

class CatalogReplyDeleteTest : public CatalogReplyTest,
                               public ::testing::WithParamInterface<DeleteCase> {};

// Games 1001, 12345 and 22222; general tools 12345, 678 and 1234; tool 55555 in game 1001.
TEST_P(CatalogReplyDeleteTest, RemovesListedIds) {
    const DeleteCase& c = GetParam();
    // Id 12345 exists both as a game and as a general tool, which shows that the two id lists of a
    // delete record work separately.
    Apply(CatalogReplyText({GameRecord(u"1001"_s, QString()), GameRecord(u"12345"_s, QString()),
                            GameRecord(u"22222"_s, QString()),
                            ToolRecord(u"187"_s, 0, u"12345"_s, QString()),
                            ToolRecord(u"187"_s, 0, u"678"_s, QString()),
                            ToolRecord(u"187"_s, 0, u"1234"_s, QString()),
                            ToolRecord(u"187"_s, 1001, u"55555"_s, QString())}));
    m_holds.clear();

    // The added tool comes first, so the delete record is a later one in the reply. It counts as
    // handled even when it removes nothing, hence 2 in every case.
    EXPECT_EQ(Apply(CatalogReplyText({ToolRecord(u"189"_s, 0, u"9"_s, QString()), c.record})), 2);
    EXPECT_EQ(GameIds(), c.games);
    EXPECT_EQ(ToolIds(), c.tools + QList<int>{9});
    EXPECT_EQ(GameToolIds(1001), c.gameTools);
}

// The first argument of DeleteRecord carries the marker 4567: x4567x works too, while 456 removes
// nothing. The list of games and the list of tools follow. A list of four characters is ignored,
// so 1234 leaves tool 1234 in place, while 678 goes as part of the longer 12345,678. The tools
// list reaches into games as well: 55555 disappears from game 1001, and the unknown 99 does no
// harm.
INSTANTIATE_TEST_SUITE_P(
    Lists, CatalogReplyDeleteTest,
    ::testing::Values(DeleteCase{"FourCharactersIgnored",
                                 DeleteRecord(u"4567"_s, u"1234"_s, u"1234"_s, u"1"_s),
                                 {1001, 12345, 22222},
                                 {12345, 678, 1234},
                                 {55555}},
                      DeleteCase{"FiveCharacters",
                                 DeleteRecord(u"4567"_s, u"22222"_s, u"12345"_s, u"1"_s),
                                 {1001, 12345},
                                 {678, 1234},
                                 {55555}},
                      DeleteCase{
                          "Commas",
                          DeleteRecord(u"x4567x"_s, u"12345,22222"_s, u"12345,678"_s, u"1"_s),
                          {1001},
                          {1234},
                          {55555}},
                      DeleteCase{"ToolOfAGame",
                                 DeleteRecord(u"4567"_s, QString(), u"55555,99"_s, u"1"_s),
                                 {1001, 12345, 22222},
                                 {12345, 678, 1234},
                                 {}},
                      DeleteCase{"WithoutMarker",
                                 DeleteRecord(u"456"_s, u"22222"_s, u"12345"_s, u"1"_s),
                                 {1001, 12345, 22222},
                                 {12345, 678, 1234},
                                 {55555}}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return info.param.pszName; });

TEST_F(CatalogReplyTest, DeleteRecordRaisesTheStampOnlyUpward) {
    // Without the marker and with empty lists nothing is removed, yet the record still counts and
    // its time is taken.
    const QString strReply =
        CatalogReplyText({DeleteRecord(u"0"_s, QString(), QString(), u"800"_s)});
    EXPECT_EQ(Apply(strReply), 1);
    EXPECT_EQ(ReadLastTime(m_dir.AppDir()), 800u);
    // The first change of a run that is a deletion holds the window without the splash, and the
    // hold stays so when additions follow.
    EXPECT_EQ(m_holds, QList<bool>{false});

    m_holds.clear();
    // A new run with an older time: 700 must not lower the stamp of 800, or the next request could
    // bring known records again.
    Apply(CatalogReplyText({DeleteRecord(u"0"_s, QString(), QString(), u"700"_s),
                            ToolRecord(u"187"_s, 0, u"7"_s, QString())}));
    EXPECT_EQ(ReadLastTime(m_dir.AppDir()), 800u);
    EXPECT_EQ(m_holds, QList<bool>{false});
}

} // namespace
