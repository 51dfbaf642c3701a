#include "desk/settings/UserConfig.h"

#include "tests/support/SettingsFixture.h"
#include "tests/support/StandIn.h"

#include <QProcess>

namespace {

using UserConfigTest = CSettingsFixture;

TEST_F(UserConfigTest, FirstStartCreatesTheFileWithAutostartOffAndRemovesTheEntry) {
    // The entry is there beforehand, so its absence afterwards proves that it was removed.
    WriteStaleEntry();
    ApplyAutostart(m_strAppDir);
    EXPECT_FALSE(HasAutostartEntry());
    EXPECT_EQ(UserConfigBytes(), "[system]\nautostart=0\n");
}

TEST_F(UserConfigTest, ApplyAutostartRewritesTheValueAndMakesTheEntryFollowIt) {
    // Only a 1 with blanks around it counts as on, and it is written back without them; 01 and "1
    // 1" count as off and become 0. The exit key beside it must survive the rewrite.
    const struct {
        const char* pszValue;
        bool bOn;
    } cases[] = {
        {"1", true}, {"  1\t", true}, {"yes", false}, {"01", false}, {"", false}, {"1 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszValue);
        // Each row starts with a stale entry: an off row has to remove it, an on row has to
        // replace it with one that starts this desktop.
        WriteStaleEntry();
        WriteSystemSection(QByteArray("autostart=") + c.pszValue + "\nexit=1\n");
        ApplyAutostart(m_strAppDir);
        EXPECT_EQ(SystemValue(USERCFG_KEY_AUTOSTART), c.bOn ? u"1" : u"0");
        EXPECT_EQ(SystemValue(USERCFG_KEY_EXIT), u"1");
        EXPECT_EQ(HasAutostartEntry(), c.bOn);
        if (c.bOn) {
            EXPECT_TRUE(EntryStartsThisDesktop()) << "the path with its space is one argument";
        }
    }
}

TEST_F(UserConfigTest, ReadUserFlagIsOnExactlyForOneWithinTheReadLength) {
    // The size limits how much of the value is read: with 2, the value 10 is cut to 1 and counts
    // as on, while 11 read with 20 stays whole and is off. Key names ignore case, and the first of
    // two equal keys wins.
    const struct {
        const char* pszLines;
        int nSize;
        bool bOn;
    } cases[] = {
        {"", 20, false},        {"exit=1", 20, true},          {"exit = 1 ", 20, true},
        {"exit=11", 20, false}, {"exit=true", 20, false},      {"exit=10", 2, true},
        {"EXIT=1", 120, true},  {"exit=0\nexit=1", 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszLines);
        WriteSystemSection(c.pszLines);
        EXPECT_EQ(ReadUserFlag(m_strAppDir, USERCFG_KEY_EXIT, c.nSize), c.bOn);
    }
    ASSERT_TRUE(QFile::remove(UserConfigPath(m_strAppDir)));
    // A missing file reads as off.
    EXPECT_FALSE(ReadUserFlag(m_strAppDir, USERCFG_KEY_EXIT));
}

using StopRunningUpdaterTest = CSettingsFixture;

TEST_F(StopRunningUpdaterTest, EndsOnlyTheUpdaterOfThisProgramDirectory) {
    ProgramDir otherDir;
    RunningStandIn updater(m_dir, QStringLiteral("Jv_Update"));
    RunningStandIn otherCase(m_dir, QStringLiteral("jv_update"));
    RunningStandIn otherInstallation(otherDir, QStringLiteral("Jv_Update"));
    // All three must be up first, or a survivor check would say nothing.
    for (const RunningStandIn* pStandIn : {&updater, &otherCase, &otherInstallation})
        ASSERT_TRUE(pStandIn->IsReady());

    StopRunningUpdater(m_strAppDir);
    EXPECT_TRUE(updater.Process().waitForFinished(10000));
    EXPECT_EQ(otherCase.Process().state(), QProcess::Running);
    EXPECT_EQ(otherInstallation.Process().state(), QProcess::Running);

    StopRunningUpdater(m_strAppDir); // nothing left to end
    EXPECT_EQ(otherCase.Process().state(), QProcess::Running);
}

} // namespace
