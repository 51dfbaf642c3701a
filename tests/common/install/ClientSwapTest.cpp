/*
 * Drives CClientSwap over a small installation in a temporary folder and compares the whole tree
 * with an expected map of paths to bytes. The usual path is BeginStaging, filling the staging
 * folder, Swap, and then Undo or Commit. Interruptions are played by a step hook that stops Swap,
 * after which a new object on the same folder calls Recover with nothing but the disk to go by. At
 * the end of each path the tree must equal the old installation or the old one overlaid with the
 * new client, never a mixture.
 */
#include "common/install/ClientSwap.h"

#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FileMap = QMap<QString, QByteArray>;

// Every file under the folder, by relative path, with its bytes.
FileMap Files(const QString& strFolder) {
    FileMap files;
    // Hidden is needed to see into .jovra-update, whose name starts with a dot; without it,
    // leftovers there would go unnoticed.
    QDirIterator it(strFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        QFile file(strPath);
        file.open(QIODevice::ReadOnly);
        // The key is the path with the folder's length cut off, so strFolder must end in a slash
        // to give "lib/web.so" and not "/lib/web.so".
        files.insert(strPath.mid(strFolder.size()), file.readAll());
    }
    return files;
}

// Folder and key are simply joined, so strFolder must end in a slash. A failed ASSERT leaves this
// helper only; the calling test runs on, already marked as failed.
void WriteFiles(const QString& strFolder, const FileMap& files) {
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Keys such as "lib/web.so" need their folder before the file can be written.
        QDir().mkpath(QFileInfo(strFolder + it.key()).path());
        ASSERT_TRUE(WriteFileBytes(strFolder + it.key(), it.value()));
    }
}

// Usedcfg.dat is missing from NEW_FILES and stands for a user's file that a swap must leave alone.
const FileMap OLD_FILES = {{u"Jovra_desk"_s, "desk 1"},
                           {u"Jv_Update"_s, "update 1"},
                           {u"lib/web.so"_s, "web 1"},
                           {u"Usedcfg.dat"_s, "my list"}};
// Three paths replace old files and two are new. The step count in the stop test is worked out
// from these numbers and has to follow any change here.
const FileMap NEW_FILES = {{u"Jovra_desk"_s, "desk 2"},
                           {u"Jv_Update"_s, "update 2"},
                           {u"lib/web.so"_s, "web 2"},
                           {u"lib/new.so"_s, "new 2"},
                           {u"notes/readme.txt"_s, "readme 2"}};

FileMap Installed(const FileMap& before, const FileMap& client) {
    FileMap files = before;
    for (auto it = client.cbegin(); it != client.cend(); ++it)
        files.insert(it.key(), it.value());
    return files;
}

// Gives each test its own old installation, under a path with a space and Chinese characters.
class ClientSwapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_strProgramDir = m_dir.path() + u"/程序 dir/"_s;
        WriteFiles(m_strProgramDir, OLD_FILES);
    }

    // Brings swap to the point where Swap can be called, with the complete new client in its
    // staging folder.
    void Stage(CClientSwap& swap) {
        ASSERT_TRUE(swap.BeginStaging());
        EXPECT_EQ(swap.CurrentState(), CClientSwap::State::Staging);
        WriteFiles(swap.StagingFolder(), NEW_FILES);
    }

    QTemporaryDir m_dir;
    QString m_strProgramDir;
};

TEST_F(ClientSwapTest, SwapPutsTheNewClientInPlaceAndUndoOrCommitSettlesIt) {
    for (const bool bCommit : {true, false}) {
        SCOPED_TRACE(bCommit);
        CClientSwap swap(m_strProgramDir);
        Stage(swap);
        ASSERT_TRUE(swap.Swap());
        EXPECT_EQ(swap.CurrentState(), CClientSwap::State::Swapped);
        const FileMap newInstallation = Installed(OLD_FILES, NEW_FILES);
        FileMap shown = Files(m_strProgramDir);
        // Until Commit or Undo the work folder still holds files such as the backup. They are left
        // out here to compare the installation alone; the later checks do not filter, so by then
        // they must be gone.
        shown.removeIf([](const auto& it) { return it.key().startsWith(u".jovra-update/"_s); });
        EXPECT_EQ(shown, newInstallation);

        if (bCommit) {
            swap.Commit();
            EXPECT_EQ(Files(m_strProgramDir), newInstallation);
            // Back to the old one for the next round.
            QDir(m_strProgramDir).removeRecursively();
            WriteFiles(m_strProgramDir, OLD_FILES);
        } else {
            ASSERT_TRUE(swap.Undo());
            EXPECT_EQ(Files(m_strProgramDir), OLD_FILES);
        }
        EXPECT_FALSE(QFileInfo::exists(m_strProgramDir + u".jovra-update"_s));
        EXPECT_EQ(swap.CurrentState(), CClientSwap::State::None);
    }
}

TEST_F(ClientSwapTest, AStopAtAnyStepIsRecoveredToTheOldOrAfterTheLastToTheNewInstallation) {
    // Each replaced file takes two steps, each new file one, and one follows the last.
    const int nSteps = 2 * 3 + 2 + 1;
    // With nStop = 4 the hook lets step numbers below 4 pass and refuses the rest. The last round,
    // 9, refuses none, and only there may Swap report success.
    for (int nStop = 0; nStop <= nSteps; ++nStop) {
        SCOPED_TRACE(nStop);
        {
            // The object goes out of scope with neither Undo nor Commit, as if the program had
            // ended, so next knows only what is on disk.
            CClientSwap swap(m_strProgramDir);
            Stage(swap);
            swap.m_fnStepHook = [nStop](int nStep) { return nStep < nStop; };
            EXPECT_EQ(swap.Swap(), nStop == nSteps);
        }
        CClientSwap next(m_strProgramDir);
        if (nStop < nSteps) {
            // Recover returns the state it found, not the one it leaves: an unfinished swap is
            // reported as Swapping, yet is already rolled back and ends in None.
            EXPECT_EQ(next.Recover(), CClientSwap::State::Swapping);
            EXPECT_EQ(Files(m_strProgramDir), OLD_FILES);
        } else {
            // A finished swap is not rolled back; the caller still has to settle it, here with
            // Commit.
            EXPECT_EQ(next.Recover(), CClientSwap::State::Swapped);
            next.Commit();
            EXPECT_EQ(Files(m_strProgramDir), Installed(OLD_FILES, NEW_FILES));
            QDir(m_strProgramDir).removeRecursively();
            WriteFiles(m_strProgramDir, OLD_FILES);
        }
        EXPECT_EQ(next.CurrentState(), CClientSwap::State::None);
        EXPECT_FALSE(QFileInfo::exists(m_strProgramDir + u".jovra-update"_s));
    }
}

TEST_F(ClientSwapTest, AnInterruptedStagingOrUndoLeavesTheOldInstallation) {
    {
        CClientSwap swap(m_strProgramDir);
        Stage(swap);
    }
    CClientSwap next(m_strProgramDir);
    // Nothing had been moved yet, so recovery only has to drop the staged files.
    EXPECT_EQ(next.Recover(), CClientSwap::State::Staging);
    EXPECT_EQ(Files(m_strProgramDir), OLD_FILES);

    // An undo stopped half-way and run again.
    Stage(next);
    next.m_fnStepHook = [](int nStep) { return nStep < 5; };
    next.Swap();
    const QString strBackup = m_strProgramDir + u".jovra-update/backup/Jovra_desk"_s;
    ASSERT_TRUE(QFileInfo::exists(strBackup));
    // Puts one file back by hand, as an undo stopped after that file would leave things. rename
    // replaces a new Jovra_desk if one is already in place.
    ASSERT_EQ(::rename(QFile::encodeName(strBackup).constData(),
                       QFile::encodeName(m_strProgramDir + u"Jovra_desk"_s).constData()),
              0);
    // The backup no longer holds Jovra_desk, and recovery must accept that while still restoring
    // the others.
    EXPECT_EQ(CClientSwap(m_strProgramDir).Recover(), CClientSwap::State::Swapping);
    EXPECT_EQ(Files(m_strProgramDir), OLD_FILES);
}

TEST_F(ClientSwapTest, AFailedMoveUndoesTheSwapAtOnce) {
    CClientSwap swap(m_strProgramDir);
    Stage(swap);
    // A folder where the new client has a file: it cannot be moved over.
    ASSERT_TRUE(QDir().mkpath(m_strProgramDir + u"notes/readme.txt/inside"_s));
    EXPECT_FALSE(swap.Swap());
    // Swap has rolled back by itself: the state is None with no call to Undo or Recover.
    EXPECT_EQ(swap.CurrentState(), CClientSwap::State::None);
    FileMap expected = OLD_FILES;
    // The blocking folders may remain, since Files lists files and not folders.
    EXPECT_EQ(Files(m_strProgramDir), expected);
}

} // namespace
