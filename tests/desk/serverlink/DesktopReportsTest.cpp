#include "tests/support/ScriptedUserPrompts.h"
#include "desk/serverlink/ReportSettings.h"
#include "desk/serverlink/StartupReportStep.h"
#include "desk/shell/JovraDlg.h"
#include "tests/desk/shell/SettingsFixture.h"
#include "tests/support/ServerHarness.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kWaitMs = 20000;

// The desktop against a jovra-server of the test's own.
class DesktopReportsTest : public CSettingsFixture {
protected:
    void SetUp() override {
        CSettingsFixture::SetUp();
        ASSERT_TRUE(m_server.Start());
    }

    QList<QJsonObject> StartupLines() const {
        QList<QJsonObject> lines;
        for (const QJsonObject& line : m_server.LogLines(u"request"_s))
            if (line.value(u"request"_s).toString() == u"startup")
                lines << line;
        return lines;
    }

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
    CJovraDlgContext context;
    context.m_strAppDir = m_strAppDir;
    context.m_pPrompts = &prompts;
    context.m_settings.m_nServerPort = m_server.ReportPort();
    context.m_serverLinkSteps.m_fnSendStartupReport =
        StartupReportStep(m_strAppDir, ReportServerSettingsOf(context.m_settings));
    context.m_serverLinkPauses = {0ms, 0ms};
    context.m_retryReportInterval = 50ms;
    context.m_fnTrayAvailable = [] { return false; };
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
    ASSERT_TRUE(QFile::copy(QStringLiteral(JOVRA_DESK_PROGRAM), m_strAppDir + u"Jovra_desk"_s));
    QFile ini(m_strAppDir + u"jovra.ini"_s);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[server]\naddress=127.0.0.1\nport=" + QByteArray::number(m_server.ReportPort()) +
              "\n");
    ini.close();

    QProcess desktop;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"JOVRA_INSTANCE"_s,
                       u"Jovra_reports_test_%1"_s.arg(QCoreApplication::applicationPid()));
    desktop.setProcessEnvironment(environment);
    desktop.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    desktop.start(m_strAppDir + u"Jovra_desk"_s, {});
    ASSERT_TRUE(desktop.waitForStarted(kWaitMs));

    const bool bReported = QTest::qWaitFor([&] { return !StartupLines().isEmpty(); }, kWaitMs);
    desktop.kill();
    desktop.waitForFinished();
    ASSERT_TRUE(bReported);
    ExpectFirstStartReported(StartupLines().value(0));
}

} // namespace
