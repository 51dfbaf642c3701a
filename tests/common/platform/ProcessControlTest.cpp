/*
 * Checks finding a process by program name and installation folder, reading its program path and
 * ending it. Copies of a small helper program run from two temporary folders, and the tests wait
 * for its "ready" line so that it is known to be running before it is looked up or signalled.
 * Teardown kills whatever still runs.
 */
#include "common/platform/ProcessControl.h"
#include "common/platform/ProgramDirectory.h"

#include "tests/common/platform/PlatformTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Two installations, each with its own copy of the same program.
class ProcessControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tempDir.isValid());
        // The spaces and quotes check that the folder is taken literally wherever its path is
        // used.
        m_strInstallDir = m_tempDir.filePath(QStringLiteral("Jovra desk 'one'"));
        m_strOtherDir = m_tempDir.filePath(QStringLiteral("other"));
        ASSERT_TRUE(QDir().mkpath(m_strInstallDir) && QDir().mkpath(m_strOtherDir));
        // Both copies carry the same file name, so only the folder tells their processes apart.
        m_strProgram = CopyHelperProgram(m_strInstallDir, QStringLiteral("Jv_Update"));
        m_strOtherProgram = CopyHelperProgram(m_strOtherDir, QStringLiteral("Jv_Update"));
        ASSERT_FALSE(m_strProgram.isEmpty() || m_strOtherProgram.isEmpty());
    }

    // Runs after a failed assertion too. Waiting for the end ensures that no helper is still
    // running when the temporary folder is deleted.
    void TearDown() override {
        for (QProcess* pProcess : {&m_process, &m_otherProcess}) {
            pProcess->kill();
            pProcess->waitForFinished();
        }
    }

    QTemporaryDir m_tempDir;
    QString m_strInstallDir;
    QString m_strOtherDir;
    QString m_strProgram;
    QString m_strOtherProgram;
    QProcess m_process;
    QProcess m_otherProcess;
};

TEST_F(ProcessControlTest, ProgramDirectoryIsTheFolderOfTheRunningProgram) {
    // The helper inherits the test's working folder, so the expected path can only come from the
    // location of the program itself. It ends with a slash.
    EXPECT_EQ(StartAndReadLine(m_process, m_strProgram, {QStringLiteral("progdir")}),
              m_strInstallDir + u'/');
}

TEST_F(ProcessControlTest, FindsOnlyTheProgramOfTheGivenInstallation) {
    const QStringList sleep{QStringLiteral("sleep")};
    ASSERT_EQ(StartAndReadLine(m_otherProcess, m_strOtherProgram, sleep), u"ready");
    // Just the other installation's copy is running at this point, so a match by name alone would
    // wrongly return its id.
    EXPECT_EQ(FindProcessByName(QStringLiteral("Jv_Update"), m_strInstallDir, Qt::CaseSensitive),
              -1);

    ASSERT_EQ(StartAndReadLine(m_process, m_strProgram, sleep), u"ready");
    // Besides letter case, "Jv_Updat" shows that a leading part of the name is no match.
    const struct {
        const char* pszName;
        Qt::CaseSensitivity caseSensitivity;
        bool bFound;
    } cases[] = {
        {"Jv_Update", Qt::CaseSensitive, true},     {"jv_update", Qt::CaseSensitive, false},
        {"JV_UPDATE", Qt::CaseInsensitive, true},   {"Jv_Updat", Qt::CaseInsensitive, false},
        {"Jovra_desk", Qt::CaseInsensitive, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(
            FindProcessByName(QString::fromLatin1(c.pszName), m_strInstallDir, c.caseSensitivity),
            c.bFound ? m_process.processId() : -1);
    }
    // The folder may be named through a link or with a trailing slash.
    EXPECT_EQ(
        FindProcessByName(QStringLiteral("Jv_Update"), m_strInstallDir + u'/', Qt::CaseSensitive),
        m_process.processId());
    const QString strLink = m_tempDir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(m_strInstallDir, strLink));
    EXPECT_EQ(FindProcessByName(QStringLiteral("Jv_Update"), strLink, Qt::CaseSensitive),
              m_process.processId());
}

TEST_F(ProcessControlTest, ProgramReplacedWhileRunningIsStillFound) {
    ASSERT_EQ(StartAndReadLine(m_process, m_strProgram, {QStringLiteral("sleep")}), u"ready");
    // Linux lets a program run on after its file is removed, but marks the path it reports for it
    // as deleted. The expected path carries no such mark, although the file now there is a new
    // copy.
    ASSERT_TRUE(QFile::remove(m_strProgram));
    ASSERT_FALSE(CopyHelperProgram(m_strInstallDir, QStringLiteral("Jv_Update")).isEmpty());
    EXPECT_EQ(ProcessProgramPath(m_process.processId()), m_strProgram);
    EXPECT_EQ(FindProcessByName(QStringLiteral("Jv_Update"), m_strInstallDir, Qt::CaseSensitive),
              m_process.processId());
}

TEST_F(ProcessControlTest, TerminateEndsTheProcessKillingItWhenItIgnoresTheRequest) {
    // One QProcess serves both rounds, so the first helper must have finished before the second
    // start.
    for (const char* pszMode : {"sleep", "ignore-term"}) {
        SCOPED_TRACE(pszMode);
        ASSERT_EQ(StartAndReadLine(m_process, m_strProgram, {QString::fromLatin1(pszMode)}),
                  u"ready");
        // "sleep" ends on the polite request, while "ignore-term" outlasts the 200 ms and has to
        // be killed. QProcess reports an end by either signal as CrashExit.
        EXPECT_TRUE(TerminateProcess(m_process.processId(), 200ms));
        EXPECT_TRUE(m_process.waitForFinished(10000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::CrashExit);
    }
}

TEST(ProcessControl, TerminateRefusesIdsThatNameProcessGroups) {
    // To kill(), 0 means the caller's own process group, -1 every process it may signal and -2 the
    // group with id 2. Passing these on could end the test run itself.
    for (qint64 nPid : {0, -1, -2}) {
        SCOPED_TRACE(nPid);
        EXPECT_FALSE(TerminateProcess(nPid, 0ms));
    }
}

} // namespace
