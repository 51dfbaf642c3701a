/*
 * Checks the feedback dialog from its check boxes to the text it leaves. BuildFeedbackText turns
 * three flags into joined phrases; AskFeedback runs the dialog, returns that text and keeps it in
 * g_strFeedback as well. ScriptedUserPrompts records the thanks, which are due only for a text
 * that is not empty. AskFeedback returns once the dialog has ended, so a CFeedbackDialogDriver has
 * to exist before the call.
 */
#include "desk/web/DlgComplain.h"
#include "desk/web/FeedbackText.h"
#include "tests/support/FeedbackDialogDriver.h"
#include "tests/support/ScriptedUserPrompts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const ScriptedUserPrompts::CMessagePrompt THANKS{
    u"感谢您的反馈，我们将及时更新数据"_s, u"Jovra_desk"_s, {PromptButtons::Ok, PromptIcon::None}};

TEST(FeedbackTextTest, PhrasesKeepTheOrderOfTheBoxesJoinedByAFullWidthComma) {
    const struct {
        CFeedbackChoice choice;
        QString strText;
    } cases[] = {
        {{false, false, false}, QString()},
        {{true, false, false}, u"无法运行"_s},
        {{false, true, false}, u"需要更新"_s},
        {{false, false, true}, u"杀软报毒"_s},
        {{true, true, false}, u"无法运行，需要更新"_s},
        {{true, false, true}, u"无法运行，杀软报毒"_s},
        {{false, true, true}, u"需要更新，杀软报毒"_s},
        {{true, true, true}, u"无法运行，需要更新，杀软报毒"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildFeedbackText(c.choice), c.strText) << c.strText.toStdString();
}

TEST(DlgComplainTest, ShowsItsCaptionAndBoxes) {
    ScriptedUserPrompts prompts;
    CDlgComplain dlg(nullptr, prompts);
    EXPECT_EQ(dlg.windowTitle(), u"感谢您的反馈");
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The first of each pair is the object name that findChild looks up, the second the visible
    // label.
    const std::pair<const char16_t*, const char16_t*> controls[] = {
        {u"cannotRun", u"工具无法运行"},
        {u"needsUpdate", u"工具需要更新"},
        {u"virusAlarm", u"杀毒软件报毒"},
    };
    for (const auto& [pszName, pszText] : controls) {
        const auto* pBox = dlg.findChild<QCheckBox*>(QString::fromUtf16(pszName));
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->text(), QString::fromUtf16(pszText));
        EXPECT_FALSE(pBox->isChecked());
    }
    EXPECT_EQ(dlg.findChild<QPushButton*>(u"submit"_s)->text(), u"提交反馈");
}

TEST(DlgComplainTest, SubmitLeavesTheTickedPhrasesAndThanksOnlyForAText) {
    const struct {
        const char* pszName;
        // The boxes are clicked in list order, so naming one twice leaves it unticked and the text
        // empty.
        QStringList boxes;
        QString strText;
    } cases[] = {
        {"nothing ticked", {}, QString()},
        {"ticked and unticked again", {u"cannotRun"_s, u"cannotRun"_s}, QString()},
        {"two", {u"needsUpdate"_s, u"virusAlarm"_s}, u"需要更新，杀软报毒"_s},
        {"all three, ticked out of order",
         {u"virusAlarm"_s, u"cannotRun"_s, u"needsUpdate"_s},
         u"无法运行，需要更新，杀软报毒"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ScriptedUserPrompts prompts;
        // The second argument, true, makes the driver submit after ticking.
        CFeedbackDialogDriver driver(CFeedbackDialogDriver::Tick(c.boxes, true));
        EXPECT_EQ(AskFeedback(nullptr, prompts), c.strText);
        EXPECT_TRUE(driver.Acted());
        EXPECT_EQ(g_strFeedback, c.strText);
        EXPECT_EQ(prompts.MessagePrompts(), c.strText.isEmpty()
                                                ? QList<ScriptedUserPrompts::CMessagePrompt>()
                                                : QList{THANKS});
    }
}

TEST(DlgComplainTest, EndingItWithoutSubmittingLeavesNoTextEvenAfterAnEarlierOne) {
    // Return counts as an end without submitting: the dialog must not let it press the submit
    // button.
    const struct {
        const char* pszName;
        std::function<void(CDlgComplain&)> fnEnd;
    } cases[] = {
        {"close box", [](CDlgComplain& dlg) { dlg.close(); }},
        {"Escape", [](CDlgComplain& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }},
        {"Enter", [](CDlgComplain& dlg) { QTest::keyClick(&dlg, Qt::Key_Return); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ScriptedUserPrompts prompts;
        {
            // A submitted dialog first leaves a text behind, so a stale result would show in the
            // second call. The inner scope ends this driver before the next one is made.
            CFeedbackDialogDriver driver(CFeedbackDialogDriver::Tick({u"cannotRun"_s}, true));
            ASSERT_EQ(AskFeedback(nullptr, prompts), u"无法运行");
        }
        CFeedbackDialogDriver driver([&c](CDlgComplain& dlg) {
            // Tick gives back a callable, applied here at once to the open dialog; with false it
            // only ticks, so fnEnd meets a choice that was never submitted.
            CFeedbackDialogDriver::Tick({u"needsUpdate"_s}, false)(dlg);
            c.fnEnd(dlg);
        });
        EXPECT_EQ(AskFeedback(nullptr, prompts), QString());
        EXPECT_TRUE(driver.Acted());
        // Both dialogs share one prompts object: the single thanks belongs to the first.
        EXPECT_EQ(prompts.MessagePrompts().size(), 1);
    }
}

} // namespace
