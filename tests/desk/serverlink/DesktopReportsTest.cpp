/*
 * Checks that the desktop's start-up report arrives at a jovra-server, first from a CJovraDlg
 * created in the test and then from the program run as a process of its own. Both tests point the
 * desktop at the harness port before it starts, wait for the server's log to show the report, and
 * use one shared check for the logged line and the flag in the configuration.
 */
#include "desk/serverlink/ReportSettings.h"
#include "desk/serverlink/StartupReportStep.h"
#include "desk/shell/JovraDlg.h"
#include "tests/support/ProgramLaunch.h"
#include "tests/support/QuietDeskContext.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"
#include "tests/support/SettingsFixture.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// An upper limit only; the waits end as soon as their condition holds.
constexpr int kWaitMs = 20000;

// The desktop against a jovra-server of the test's own.
class DesktopReportsTest : public CSettingsFixture {
protected:
    // The server has to run before a test body begins, because its port goes into the desktop's
    // settings.
    void SetUp() override {
        CSettingsFixture::SetUp();
        ASSERT_TRUE(m_server.Start());
    }

    QList<QJsonObject> StartupLines() const { return RequestLines(m_server, u"startup"_s); }

    // The report carries firststart 0, the state before this start, while the configuration holds
    // 1 once the report has been answered.
    void ExpectFirstStartReported(const QJsonObject& line) const {
        EXPECT_EQ(line.value(u"firststart"_s).toString(), u"0");
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s)
                        .match(line.value(u"time"_s).toString())
                        .hasMatch());
        EXPECT_FALSE(line.value(u"mac"_s).toString().isEmpty());
        EXPECT_EQ(SystemValue(USERCFG_KEY_FIRSTSTART), u"1");
    }

    ServerHarness m_server;
};

TEST_F(DesktopReportsTest, AnsweredStartupReportStopsTheRetries) {
    ScriptedUserPrompts prompts;
    CJovraDlgContext context = QuietDeskContext(m_strAppDir, prompts);
    // The port must be set before ReportServerSettingsOf() reads the settings two lines below.
    context.m_settings.m_nServerPort = m_server.ReportPort();
    context.m_serverLinkSteps.m_fnSendStartupReport =
        StartupReportStep(m_strAppDir, ReportServerSettingsOf(context.m_settings));
    // At 50 ms, the later wait of 500 ms leaves room for about ten retries, each of which would
    // add a line to the log.
    context.m_retryReportInterval = 50ms;
    CJovraDlg dlg(context);
    dlg.InitDialog();

    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.ReportAcked(); }, kWaitMs));
    // Many ticks of the retry timer later, still the one report.
    QTest::qWait(500);
    const QList<QJsonObject> lines = StartupLines();
    ASSERT_EQ(lines.size(), 1);
    ExpectFirstStartReported(lines[0]);
}

TEST_F(DesktopReportsTest, ProgramReportsItsStartToTheServerOfItsSettings) {
    ASSERT_TRUE(CopyStagedFile(m_dir, u"Jovra_desk"_s));
    ASSERT_TRUE(WriteDeskSettings(m_dir, m_server.ReportPort()));

    std::optional<CProgramLaunch> launch(m_dir);
    ASSERT_TRUE(launch->Start(u"Jovra_desk"_s).waitForStarted(kWaitMs));

    const bool bReported = QTest::qWaitFor([&] { return !StartupLines().isEmpty(); }, kWaitMs);
    // Ends the launch before the assertion, so this happens whether or not the report arrived.
    launch.reset();
    ASSERT_TRUE(bReported);
    ExpectFirstStartReported(StartupLines().value(0));
}

} // namespace
