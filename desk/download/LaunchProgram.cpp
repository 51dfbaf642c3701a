/*
 * Tries the start on the calling thread and goes to the UI thread only to report a failure; the
 * lambda borrows this function's arguments, so it has to finish before the function returns.
 */
#include "desk/download/LaunchProgram.h"

#include "common/platform/ProgramStart.h"
#include "common/platform/UiThread.h"
#include "common/platform/UserPrompts.h"

namespace {

const QString TEXT_CANNOT_RUN = QStringLiteral("程序无法运行，请检查文件是否完整");
const QString MESSAGE_CAPTION = QStringLiteral("Jovra_desk");

} // namespace

bool LaunchProgram(const QString& strPath, UserPrompts& prompts, const QPointer<QObject>& pParent) {
    if (StartProgram(strPath))
        return true;
    RunOnUiThread([&] {
        prompts.ShowMessageBox(pParent.data(), TEXT_CANNOT_RUN, MESSAGE_CAPTION,
                               {PromptButtons::Ok, PromptIcon::None});
    });
    return false;
}
