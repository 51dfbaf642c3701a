/*
 * Replays a client update on real files in a program directory and checks how the next desktop
 * start deals with it. A helper class carries the update to a chosen stage; a test then settles,
 * confirms, commits or rolls back in that directory and compares files, recorded versions and the
 * work folder. The functions under test are given only the directory and, for some, whether an
 * updater is running, so each call builds on what the one before left on disk. A trial has to be
 * confirmed before a further start without an updater, or that start rolls the client back.
 */
#include "desk/settings/ClientTrial.h"

#include "common/install/ClientSwap.h"
#include "tests/support/ProgramDir.h"
#include "tests/support/ZipFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What an update left in the program directory when a desktop starts.
enum class Left {
    // ClientAfterUpdate passes through the stages in this order and stops at the chosen one.
    // TrialBegun and Confirmed are alternatives that both build on Swapped, not two steps in a
    // row.
    Nothing,
    Staging,    // client 2.0.0 being unpacked
    Swapping,   // killed with the new desktop in place and the old notes kept, not yet replaced
    Swapped,    // client 2.0.0 in place and recorded, its desktop not started yet
    TrialBegun, // and a desktop of it started without confirming
    Confirmed,  // and a desktop of it confirmed while the updater waited
};

enum class Installed { One, Two };

// Client 1.0.0 in a program directory of its own; client 2.0.0 brought as far as the updater got.
class ClientAfterUpdate {
public:
    // EXPECT is used throughout because gtest's ASSERT macros return from the function and cannot
    // be used in a constructor.
    explicit ClientAfterUpdate(Left eLeft) {
        EXPECT_TRUE(m_dir.Write(u"Jovra_desk"_s, "desk 1.0"));
        EXPECT_TRUE(m_dir.Write(u"readme.txt"_s, "1.0"));
        // The record starts with old=1 so that a later reset to 0 can be told from a value that
        // was never touched.
        EXPECT_TRUE(m_dir.Write(u"usercfg.dat"_s,
                                "[jovraver]\nversion=1.0.0\nsertime=1700000100\n"
                                "oldversion=1.0.0\noldsertime=1700000100\nold=1\n"));
        if (eLeft == Left::Nothing)
            return;
        CClientSwap swap(Dir());
        EXPECT_TRUE(swap.BeginStaging());
        // marker.txt exists only in client 2.0.0, so its presence or absence shows whether added
        // files are also taken away on the way back.
        const std::pair<QString, QByteArray> staged[] = {
            {u"Jovra_desk"_s, "desk 2.0"}, {u"readme.txt"_s, "2.0"}, {u"marker.txt"_s, "2.0"}};
        // The name is appended directly, so StagingFolder() has to end with a separator.
        // BeginStaging() comes first.
        for (const auto& [strName, baContent] : staged)
            EXPECT_TRUE(WriteFileBytes(swap.StagingFolder() + strName, baContent));
        if (eLeft == Left::Staging)
            return;
        if (eLeft == Left::Swapping) {
            // The hook lets steps numbered below 3 go on and refuses from 3 onwards. Swap() then
            // returns false and leaves the directory half changed, as a killed process would.
            swap.m_fnStepHook = [](int nStep) { return nStep < 3; };
            EXPECT_FALSE(swap.Swap());
            return;
        }
        EXPECT_TRUE(swap.Swap());
        // The new record is written only after the swap has succeeded. The old version and sertime
        // keep the values of client 1.0.0.
        EXPECT_TRUE(m_dir.Write(u"usercfg.dat"_s,
                                "[jovraver]\nversion=2.0.0\nsertime=1800000000\n"
                                "oldversion=1.0.0\noldsertime=1700000100\nold=1\n"));
        if (eLeft == Left::TrialBegun) {
            // This is the first start of the new client. A test that settles again is therefore
            // the second start, which finds a trial nobody confirmed.
            EXPECT_EQ(SettleClientAtStart(Dir(), true), ClientAtStart::OnTrial);
        }
        // Passing true leaves the commit to the updater, so the work folder is still there when
        // the test begins.
        if (eLeft == Left::Confirmed)
            ConfirmClientTrial(Dir(), true);
    }

    const QString& Dir() const { return m_dir.AppDir(); }
    bool WorkLeft() const { return m_dir.Exists(u".jovra-update"_s); }
    // The start table expects an empty string for failedsertime when nothing was rolled back, so a
    // missing key has to read as empty.
    QString Version(const QString& strKey) const {
        return m_dir.Value(u"usercfg.dat"_s, u"jovraver"_s, strKey);
    }

    // Every file and the recorded version of one client, never a mix.
    void ExpectInstalled(Installed eInstalled) const {
        const bool bTwo = eInstalled == Installed::Two;
        EXPECT_EQ(m_dir.Read(u"Jovra_desk"_s), bTwo ? "desk 2.0" : "desk 1.0");
        EXPECT_EQ(m_dir.Read(u"readme.txt"_s), bTwo ? "2.0" : "1.0");
        EXPECT_EQ(m_dir.Exists(u"marker.txt"_s), bTwo);
        EXPECT_EQ(Version(u"version"_s), bTwo ? u"2.0.0" : u"1.0.0");
        EXPECT_EQ(Version(u"sertime"_s), bTwo ? u"1800000000" : u"1700000100");
    }

private:
    ProgramDir m_dir;
};

TEST(ClientTrialTest, ADesktopStartSettlesWhatTheUpdateLeft) {
    // Each row is one start. A running updater changes the outcome of a begun trial (still OnTrial
    // instead of rolled back) and of a confirmed one (left alone instead of committed); a client
    // just swapped goes on trial either way.
    const struct {
        const char* pszName;
        Left eLeft;
        bool bUpdaterRunning;
        ClientAtStart eResult;
        Installed eInstalled;
        bool bWorkLeft;
        bool bRolledBack;
    } cases[] = {
        {"nothing", Left::Nothing, false, ClientAtStart::Settled, Installed::One, false, false},
        {"staging dropped", Left::Staging, false, ClientAtStart::Settled, Installed::One, false,
         false},
        {"swapping undone", Left::Swapping, false, ClientAtStart::RestartNeeded, Installed::One,
         false, false},
        {"confirmed, committed", Left::Confirmed, false, ClientAtStart::Settled, Installed::Two,
         false, false},
        {"confirmed, left to the updater", Left::Confirmed, true, ClientAtStart::Settled,
         Installed::Two, true, false},
        {"trial failed, rolled back", Left::TrialBegun, false, ClientAtStart::RestartNeeded,
         Installed::One, false, true},
        {"trial begun, the updater still waits", Left::TrialBegun, true, ClientAtStart::OnTrial,
         Installed::Two, true, false},
        {"swapped, this start is the trial", Left::Swapped, false, ClientAtStart::OnTrial,
         Installed::Two, true, false},
        {"swapped, the trial the updater waits for", Left::Swapped, true, ClientAtStart::OnTrial,
         Installed::Two, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Every row gets a directory of its own, so no row sees what another has settled.
        const ClientAfterUpdate client(c.eLeft);
        EXPECT_EQ(SettleClientAtStart(client.Dir(), c.bUpdaterRunning), c.eResult);
        client.ExpectInstalled(c.eInstalled);
        EXPECT_EQ(client.WorkLeft(), c.bWorkLeft);
        EXPECT_EQ(client.Version(u"failedsertime"_s), c.bRolledBack ? u"1800000000" : u"");
        // Only a client that ran keeps its upgrade report.
        const bool bUpgraded = !c.bRolledBack && c.eLeft != Left::Swapping;
        // For Nothing and Staging the 1 is still the one from the first record. An undone swap and
        // a rollback both set it to 0.
        EXPECT_EQ(client.Version(u"old"_s), bUpgraded ? u"1" : u"0");
    }
}

TEST(ClientTrialTest, ATrialStartThatConfirmsWithoutAnUpdaterCommitsTheNewClient) {
    const ClientAfterUpdate client(Left::Swapped);
    ASSERT_EQ(SettleClientAtStart(client.Dir(), false), ClientAtStart::OnTrial);
    ConfirmClientTrial(client.Dir(), false);
    EXPECT_FALSE(client.WorkLeft());
    // Without the confirmation this second start would roll back, as the table's row for a failed
    // trial shows.
    EXPECT_EQ(SettleClientAtStart(client.Dir(), false), ClientAtStart::Settled);
    client.ExpectInstalled(Installed::Two);
}

TEST(ClientTrialTest, AConfirmationWhileTheUpdaterWaitsLeavesItTheCommit) {
    const ClientAfterUpdate client(Left::Swapped);
    ASSERT_EQ(SettleClientAtStart(client.Dir(), true), ClientAtStart::OnTrial);
    EXPECT_FALSE(IsClientTrialConfirmed(client.Dir()));
    ConfirmClientTrial(client.Dir(), true);
    EXPECT_TRUE(IsClientTrialConfirmed(client.Dir()));
    // With an updater waiting, confirming only leaves a mark that IsClientTrialConfirmed can read.
    // The work folder stays until CommitClientTrial.
    EXPECT_TRUE(client.WorkLeft());
    CommitClientTrial(client.Dir());
    EXPECT_FALSE(client.WorkLeft());
    client.ExpectInstalled(Installed::Two);
}

TEST(ClientTrialTest, ADesktopWithNothingOnTrialConfirmsNothing) {
    const ClientAfterUpdate client(Left::Nothing);
    ConfirmClientTrial(client.Dir(), true);
    // Confirming must not create the mark or the work folder when no update is open.
    EXPECT_FALSE(IsClientTrialConfirmed(client.Dir()));
    EXPECT_FALSE(client.WorkLeft());
}

TEST(ClientTrialTest, RollingBackBringsTheOldClientAndKeepsTheFailedSertime) {
    const ClientAfterUpdate client(Left::Swapped);
    ASSERT_TRUE(RollBackClient(client.Dir()));
    client.ExpectInstalled(Installed::One);
    EXPECT_FALSE(client.WorkLeft());
    // The kept sertime is that of the client taken back, 1800000000, while the current sertime is
    // 1700000100 again.
    EXPECT_EQ(client.Version(u"failedsertime"_s), u"1800000000");
    EXPECT_EQ(client.Version(u"old"_s), u"0");
}

} // namespace
