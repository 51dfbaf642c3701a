#include "common/platform/ProcessControl.h"
#include "common/platform/SingleInstance.h"
#include "desk/settings/UserConfig.h"
#include "desk/shell/JovraApp.h"
#include "desk/shell/MainControls.h"
#include "tests/support/ProgramDir.h"
#include "tests/support/ProgramLaunch.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedUserPrompts.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWaitMs = 20000;

// The real desktop started from a program directory of the test's own.
class DesktopStartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CopyStagedFile(m_dir, u"Jovra_desk"_s)); }

    QProcess& StartDesktop(CProgramLaunch& launch) {
        QProcess& process = launch.Start(u"Jovra_desk"_s);
        EXPECT_TRUE(process.waitForStarted(kWaitMs));
        return process;
    }

    ProgramDir m_dir;
    CProgramLaunch m_launch{m_dir};
};

TEST_F(DesktopStartTest, StartedTwiceInOneProgramDirectoryLeavesOneProcess) {
    const QString& strDir = m_dir.AppDir();
    QProcess& first = StartDesktop(m_launch);
    // The first has claimed the instance once its start-up has written the settings file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(UserConfigPath(strDir)); }, kWaitMs));

    QProcess& second = StartDesktop(m_launch);
    ASSERT_TRUE(second.waitForFinished(kWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(FindProcessByName(QStringLiteral("Jovra_desk"), strDir, Qt::CaseSensitive),
              first.processId());
}

// Qt's own texts (standard buttons, the program-path chooser) are Chinese like the desktop's: the
// running desktop has mapped Qt's Chinese translation.
TEST_F(DesktopStartTest, RunsWithQtsOwnTextsInChinese) {
    const QProcess& desktop = StartDesktop(m_launch);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFile::exists(UserConfigPath(m_dir.AppDir())); }, kWaitMs));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(desktop.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_TRUE(maps.readAll().contains("/qtbase_zh_CN.qm"));
}

// The first desktop runs in this process, put away as a user can put it away; a second start of
// the real program brings it back and ends.
TEST_F(DesktopStartTest, SecondStartBringsTheFirstBackAndEnds) {
    struct Case {
        const char* pszName;
        QByteArray baSettings;
        bool bTray;
    };
    const Case cases[] = {
        {"minimised", "[system]\nexit=0\n", false},
        {"in the tray", "[system]\nexit=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // The second start comes from the fixture's directory under this desktop's instance name.
        CProgramLaunch launch(m_dir);
        const CScopedEnvironment instanceName("JOVRA_INSTANCE", launch.InstanceName());
        const ProgramDir first;
        const CScopedEnvironment configHome("XDG_CONFIG_HOME", first.ConfigHome());
        ASSERT_TRUE(first.Write(u"usercfg.dat"_s, c.baSettings));

        ScriptedUserPrompts prompts;
        CJovraDlgContext context;
        context.m_strAppDir = first.AppDir();
        context.m_pPrompts = &prompts;
        context.m_fnTrayAvailable = [&c] { return c.bTray; };
        SingleInstance instance;
        CJovraApp app(instance, context);

        bool bPutAway = false;
        bool bBroughtBack = false;
        QProcess* pSecond = nullptr;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, &driver, [&] {
            if (!g_pMainDlg || (!g_pMainDlg->isVisible() && !pSecond))
                return;
            if (!pSecond) {
                g_pMainDlg->OnCommand(c.bTray ? IDC_CLOSE : IDC_MINIMIZE);
                bPutAway = c.bTray ? !g_pMainDlg->isVisible() : g_pMainDlg->isMinimized();
                pSecond = &StartDesktop(launch);
                return;
            }
            if (pSecond->state() != QProcess::NotRunning)
                return;
            bBroughtBack = g_pMainDlg->isVisible() && !g_pMainDlg->isMinimized();
            if (bBroughtBack)
                g_pMainDlg->OnCommand(CMD_EXIT);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &guard, [] {
            if (g_pMainDlg)
                g_pMainDlg->OnCommand(CMD_EXIT);
        });
        driver.start(20);
        guard.start(kWaitMs);

        EXPECT_EQ(app.InitInstance(), 0);
        EXPECT_TRUE(bPutAway);
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(pSecond->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(pSecond->exitCode(), 0);
        EXPECT_TRUE(bBroughtBack);
    }
}

} // namespace
