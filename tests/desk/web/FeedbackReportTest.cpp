/*
 * Follows two reports from a running desktop dialog to the server: feedback given through a tile's
 * menu command, and a tool run sent by the report threads. The dialog gets the harness's report
 * port and the real AskFeedback, so the text passes through the actual feedback dialog. What
 * arrived is read back with RequestLines and compared field by field.
 */
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/TileMenu.h"
#include "desk/shell/JovraDlg.h"
#include "desk/web/DlgComplain.h"
#include "tests/support/FeedbackDialogDriver.h"
#include "tests/support/QuietDeskContext.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/ServerHarness.h"
#include "tests/support/ServerLogs.h"
#include "tests/support/SettingsFixture.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FeedbackReportTest : public CSettingsFixture {
protected:
    QList<QJsonObject> Requests(const QString& strRequest) const {
        return RequestLines(m_server, strRequest);
    }

    ServerHarness m_server;
};

TEST_F(FeedbackReportTest, TileFeedbackAndToolRunReachTheServerWithTheirFields) {
    ASSERT_TRUE(m_server.Start());
    ScriptedUserPrompts prompts;
    CJovraDlgContext context = QuietDeskContext(m_strAppDir, prompts);
    context.m_settings.m_nServerPort = m_server.ReportPort();
    context.m_fnAskFeedback = &AskFeedback;
    CJovraDlg dlg(context);
    dlg.InitDialog();
    dlg.show();

    CGameTool tool;
    tool.m_nId = 2005;
    tool.m_nGameId = 12;
    tool.m_nType = 191;
    dlg.m_pToolView->AddToolTiles({tool});
    CShowBox* pTile = dlg.m_pToolView->ToolTiles().back();
    // Acted is read straight after OnCommand, so the command has to run the dialog to its end
    // before it returns. A false result means no dialog was acted on.
    auto fnFeedback = [&](const std::function<void(CDlgComplain&)>& fnAct) {
        CFeedbackDialogDriver driver(fnAct);
        pTile->OnCommand(TILE_CMD_FEEDBACK);
        return driver.Acted();
    };
    // A dialog closed without submitting sends nothing.
    EXPECT_TRUE(fnFeedback([](CDlgComplain& d) { d.close(); }));
    EXPECT_TRUE(fnFeedback(CFeedbackDialogDriver::Tick({u"cannotRun"_s, u"virusAlarm"_s}, true)));
    dlg.ReportThreads().ToolRunReportThread({2005, 12, 191});
    dlg.ReportThreads().WaitForAll();

    // The server's record may lag behind the senders, so it is polled for up to 10 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Requests(u"toolrun"_s).isEmpty(); }, 10000));
    const QList<QJsonObject> feedback = Requests(u"feedback"_s);
    // The command ran twice but only the submitted dialog counts. The assertion also guards index
    // 0 below.
    ASSERT_EQ(feedback.size(), 1);
    // The ids are expected as JSON strings: toString gives an empty string for a JSON number,
    // which would fail here.
    EXPECT_EQ(feedback[0].value(u"game"_s).toString(), u"12");
    EXPECT_EQ(feedback[0].value(u"entry"_s).toString(), u"2005");
    EXPECT_EQ(feedback[0].value(u"text"_s).toString(), u"无法运行，杀软报毒");
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s)
                    .match(feedback[0].value(u"time"_s).toString())
                    .hasMatch());
    EXPECT_FALSE(feedback[0].value(u"mac"_s).toString().isEmpty());
    EXPECT_EQ(prompts.MessagePrompts().size(), 1);

    const QJsonObject toolRun = Requests(u"toolrun"_s).value(0);
    EXPECT_EQ(toolRun.value(u"tool"_s).toString(), u"2005");
    EXPECT_EQ(toolRun.value(u"game"_s).toString(), u"12");
    EXPECT_EQ(toolRun.value(u"type"_s).toString(), u"191");
}

} // namespace
