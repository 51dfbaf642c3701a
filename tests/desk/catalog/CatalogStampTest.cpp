/*
 * Checks the time stamp kept as lasttime in usercfg.dat and its order relative to the list files.
 * The stamp only rises, compared as unsigned, and may move only once the changes it covers are on
 * disk. Puts propose the time of their record, an open batch holds back files and stamp together,
 * and a failed write keeps the stamp down until a later flush succeeds. Most tests start from a
 * stored 100, so a stamp that was held back is easy to tell.
 */
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CCatalogBatch.h"
#include "desk/catalog/LastTime.h"
#include "tests/support/CatalogFixtures.h"

#include <QDir>
#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The fallback text tells an absent key apart from a stored 0.
QString StoredLastTime(const ProgramDir& dir) {
    return dir.Value(u"usercfg.dat"_s, u"jovraver"_s, u"lasttime"_s, u"<missing>"_s);
}

// The [system] entry is there so that a test can see that raising the stamp leaves the rest of the
// file alone.
void StoreLastTime(const ProgramDir& dir, const char* pszValue) {
    dir.Write(u"usercfg.dat"_s,
              QByteArray("[system]\nexit=1\n[jovraver]\nlasttime=") + pszValue + "\n");
}

TEST(RaiseLastTime, NeverLowersTheStampComparingUnsigned) {
    struct StampCase {
        const char* pszStored; // nullptr: no key
        int nTime;
        QString strExpected;
    };
    // Values from 2147483648 up appear as negative ints, and both spellings are understood when
    // read. So 2100000000 does not beat -1294967296, while -1, which is 4294967295, beats
    // 3000000000. Junk counts as 0, and time 0 is not above a missing stamp, so no key is written.
    const StampCase cases[] = {
        {nullptr, 5, u"5"_s},
        {nullptr, 0, u"<missing>"_s},
        {"100", 99, u"100"_s},
        {"100", 100, u"100"_s},
        {"100", 101, u"101"_s},
        // -1294967296 stands for 3000000000.
        {"2000000000", -1294967296, u"-1294967296"_s},
        {"-1294967296", 2100000000, u"-1294967296"_s},
        {"3000000000", 2100000000, u"3000000000"_s},
        {"3000000000", -1, u"-1"_s},
        {"junk", 1, u"1"_s},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pszStored ? c.pszStored : "none") << " " << c.nTime);
        const ProgramDir dir(ProgramDir::CatalogFolders);
        if (c.pszStored)
            StoreLastTime(dir, c.pszStored);
        CCatalog catalog(dir.AppDir());
        catalog.RaiseLastTime(c.nTime);
        EXPECT_EQ(StoredLastTime(dir), c.strExpected);
        if (c.pszStored) {
            EXPECT_EQ(dir.Value(u"usercfg.dat"_s, u"system"_s, u"exit"_s), u"1"_s);
        }
    }
}

TEST(RaiseLastTime, PutsRaiseItToTheRecordsTime) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    StoreLastTime(dir, "100");
    CCatalog catalog(dir.AppDir());
    CNetGame game;
    game.m_nGameId = 1001;
    game.m_nTime = 150;
    catalog.PutNetGame(game, 1);
    EXPECT_EQ(ReadLastTime(dir.AppDir()), 150u);
    // Time 120 lies below the 150 the game has set, so this put leaves the stamp where it is.
    catalog.PutTool(1001, MakeTool(7, 187, 120));
    EXPECT_EQ(ReadLastTime(dir.AppDir()), 150u);
    catalog.PutTool(0, MakeTool(8, 187, 170));
    EXPECT_EQ(ReadLastTime(dir.AppDir()), 170u);
}

TEST(CatalogBatch, WritesEachFileOnceAndTheStampAfterThem) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    StoreLastTime(dir, "100");
    dir.Write(u"gamecfg.dat"_s, "[NETGAME]\nSIZE=1\n1=1001\n");
    dir.AddGameIcon(1001);
    CCatalog catalog(dir.AppDir());
    catalog.ReloadCatalog();
    const QByteArray baGames = dir.Read(u"gamecfg.dat"_s);
    {
        // Batches nest: closing the inner one writes nothing, which the checks before the end of
        // the outer one rely on.
        const CCatalogBatch batch(catalog);
        {
            const CCatalogBatch inner(catalog);
            for (int i = 1; i <= 20; ++i)
                catalog.PutTool(1001, MakeTool(i, 187, 100 + i));
            catalog.PutTool(0, MakeTool(300, 187, 130));
        }
        // The game goes while its 20 tools are still waiting to be written. Their file must come
        // out complete all the same.
        catalog.RemoveNetGame(1001);
        // The highest time of the batch, above 120 and 130 from the tools, so it is the one stored
        // at the end.
        catalog.RaiseLastTime(140);
        EXPECT_FALSE(QFile::exists(dir.FilePath(u"GameTool/1001.dat"_s)));
        EXPECT_FALSE(QFile::exists(dir.FilePath(u"Normalcfg.dat"_s)));
        EXPECT_EQ(dir.Read(u"gamecfg.dat"_s), baGames);
        EXPECT_EQ(StoredLastTime(dir), u"100"_s);
    }
    EXPECT_EQ(dir.Value(u"GameTool/1001.dat"_s, u"TOOL"_s, u"SIZE"_s), u"20"_s);
    EXPECT_EQ(dir.Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"SIZE"_s), u"1"_s);
    EXPECT_EQ(dir.Value(u"gamecfg.dat"_s, u"NETGAME"_s, u"SIZE"_s), u"0"_s);
    EXPECT_EQ(StoredLastTime(dir), u"140"_s);
}

// Stamp 100 and game 1001, whose tool file cannot be written: a folder stands where it belongs.
bool BlockToolFile(const ProgramDir& dir) {
    StoreLastTime(dir, "100");
    dir.Write(u"gamecfg.dat"_s, "[NETGAME]\nSIZE=1\n1=1001\n");
    dir.AddGameIcon(1001);
    // A folder cannot be opened as a file for writing, so each save of this tool list fails until
    // the folder is removed.
    return QDir(dir.AppDir()).mkpath(u"GameTool/1001.dat"_s);
}

TEST(CatalogBatch, FailedWriteLeavesTheStampBehindUntilItSucceeds) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    ASSERT_TRUE(BlockToolFile(dir));
    CCatalog catalog(dir.AppDir());
    catalog.ReloadCatalog();

    catalog.PutTool(1001, MakeTool(7, 187, 150));
    // This file can be written, yet the stamp stays at 100: one list still waiting holds it back
    // for all.
    catalog.PutTool(0, MakeTool(8, 187, 120));
    EXPECT_EQ(dir.Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"1"_s), u"8"_s);
    EXPECT_EQ(StoredLastTime(dir), u"100"_s);
    EXPECT_FALSE(catalog.Flush());

    ASSERT_TRUE(QDir(dir.FilePath(u"GameTool/1001.dat"_s)).removeRecursively());
    // The failed list was kept as pending, so the flush writes it now and then raises the stamp to
    // 150, the highest time of both puts.
    EXPECT_TRUE(catalog.Flush());
    EXPECT_EQ(dir.Value(u"GameTool/1001.dat"_s, u"TOOL"_s, u"1"_s), u"7"_s);
    EXPECT_EQ(StoredLastTime(dir), u"150"_s);
}

// Reloading drops changes that never reached the disk: this run may not raise the stamp past
// them any more, a new run may.
TEST(CatalogBatch, ReloadOverLostChangesHoldsTheStampForTheRun) {
    const ProgramDir dir(ProgramDir::CatalogFolders);
    ASSERT_TRUE(BlockToolFile(dir));
    {
        CCatalog catalog(dir.AppDir());
        catalog.ReloadCatalog();
        catalog.PutTool(1001, MakeTool(7, 187, 150));
        catalog.ReloadCatalog();
        // Cleared before the next put, so that no failing write can be the reason for the stamp
        // staying at 100.
        ASSERT_TRUE(QDir(dir.FilePath(u"GameTool/1001.dat"_s)).removeRecursively());
        catalog.PutTool(0, MakeTool(8, 187, 160));
        // True, because nothing is pending after the reload: success here does not mean that the
        // stamp has moved.
        EXPECT_TRUE(catalog.Flush());
        EXPECT_EQ(dir.Value(u"Normalcfg.dat"_s, u"NormalTool"_s, u"1"_s), u"8"_s);
        EXPECT_EQ(StoredLastTime(dir), u"100"_s);
    }
    // The hold lives in the catalog object and not on disk, so a new one over the same folder
    // starts without it.
    CCatalog restarted(dir.AppDir());
    restarted.RaiseLastTime(160);
    EXPECT_EQ(StoredLastTime(dir), u"160"_s);
}

} // namespace
