/*
 * Checks the rules that turn a catalog entry into an action, a popup caption or a My list record.
 * The first three tests feed plain values to free functions. The last one builds a small catalog
 * on disk and loads it, because the record depends on which games and tools are known and on which
 * game is open.
 */
#include "desk/catalog/EntryRun.h"
#include "desk/catalog/CCatalog.h"
#include "desk/catalog/MyListRecord.h"
#include "tests/support/CatalogFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Types 188, 189 and 190 decide alone, so 411 with type 188 is a small popup despite its ending.
// For the other types here the ending decides: 11 launches the game, 22 and 44 open an address,
// and 12 is left as a tool program.
TEST(EntryRun, KindFollowsTheTypeThenTheIdsLastTwoDigits) {
    const struct {
        int nId;
        int nType;
        EntryRunKind kind;
    } cases[] = {
        {7, 188, EntryRunKind::SmallPopup},
        {7, 190, EntryRunKind::BigPopup},
        {7, 189, EntryRunKind::Link},
        {123422, 189, EntryRunKind::Link},
        {123411, 191, EntryRunKind::LaunchGame},
        {311, 192, EntryRunKind::LaunchGame},
        {322, 187, EntryRunKind::OpenAddress},
        {344, 191, EntryRunKind::OpenAddress},
        {12, 187, EntryRunKind::ToolProgram},
        {411, 188, EntryRunKind::SmallPopup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nId << " " << c.nType);
        EXPECT_EQ(RunKindOf(MakeTool(c.nId, c.nType)), c.kind);
    }
}

TEST(EntryRun, PopupCaptionNamesTheGameWhenKnown) {
    CNetGame game;
    game.m_strTitle = u"星海征途"_s;
    CGameTool entry = MakeTool(3002, 188);
    entry.m_strTitle = u"攻略"_s;
    EXPECT_EQ(PopupCaption(game, entry), u"星海征途： 攻略"_s);
    EXPECT_EQ(PopupCaption(std::nullopt, entry), u"攻略"_s);
}

TEST(EntryRun, OnlyHttpAndHttpsAddressesAreWebAddresses) {
    const struct {
        const char* pszAddress;
        bool bWeb;
    } cases[] = {
        {"http://127.0.0.1:8130/pages/a.html", true},
        {"HTTPS://example.org/", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"NULL", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszAddress);
        EXPECT_EQ(IsWebAddress(QString::fromUtf8(c.pszAddress)), c.bWeb);
    }
}

// Game 1234, game 12345 whose fixed entries lie above 1000000; general tools 501
// and 502, of which 502 is in the My list already.
class MyListRecordTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir.Write(u"gamecfg.dat"_s,
                    "[NETGAME]\nSIZE=2\n1=1234\n2=12345\n[TITLE]\n1=小游戏\n2=大游戏\n");
        m_dir.AddGameIcon(1234);
        m_dir.AddGameIcon(12345);
        m_dir.Write(u"Normalcfg.dat"_s, ToolFileText("NormalTool", {{501, 187}, {502, 187}}));
        m_dir.Write(u"Usedcfg.dat"_s, ToolFileText("TOOL", {{502, 187}}));
        m_catalog.ReloadCatalog();
    }

    // The result refers into m_game or to the static empty list, so it is good only until the next
    // call replaces m_game.
    const CGameToolList& EntriesOf(int nGameId) {
        m_game = m_catalog.FindNetGame(nGameId);
        static const CGameToolList none;
        return m_game ? *m_game->m_pEntries : none;
    }

    // m_dir comes before m_catalog because members are initialised in this order and the catalog
    // takes its path.
    ProgramDir m_dir{ProgramDir::CatalogFolders};
    CCatalog m_catalog{m_dir.AppDir()};
    std::optional<CNetGame> m_game;
};

TEST_F(MyListRecordTest, ChoosesTheCatalogRecordUnlessTheRulesSayNo) {
    const struct {
        const char* pszName;
        int nOpenGame; // 0: no game open
        int nId;
        const char* pszTitle; // empty: no record
    } cases[] = {
        {"general tool", 0, 501, "T501"},
        {"already in the My list", 0, 502, ""},
        {"unknown", 0, 999, ""},
        {"game entry without an open game", 0, 123422, ""},
        {"download entry of game 1234", 1234, 123422, "下载游戏"},
        {"download entry above 1000000", 12345, 1234522, ""},
        {"launch entry of game 1234 keeps its title", 1234, 123411, "启动游戏"},
        {"launch entry above 1000000 takes the game's title", 12345, 1234511, "大游戏"},
        {"site entry above 1000000", 12345, 1234533, "官方网站"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // A null list stands for no open game, which is why fixed entry 123422 gives no record in
        // that row although game 1234 exists.
        const CGameToolList* pOpen = c.nOpenGame ? &EntriesOf(c.nOpenGame) : nullptr;
        const std::optional<CGameTool> record = MyListRecord(m_catalog, pOpen, c.nId);
        const QString strTitle = QString::fromUtf8(c.pszTitle);
        ASSERT_EQ(record.has_value(), !strTitle.isEmpty());
        if (record) {
            EXPECT_EQ(record->m_nId, c.nId);
            EXPECT_EQ(record->m_strTitle, strTitle);
        }
    }
}

} // namespace
