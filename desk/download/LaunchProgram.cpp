#include "desk/download/LaunchProgram.h"

#include "common/platform/ShellOpen.h"
#include "common/platform/UiThread.h"
#include "common/platform/UserPrompts.h"

#include <QFileInfo>

namespace {

const QString TEXT_CANNOT_RUN = QStringLiteral("程序无法运行，请检查文件是否完整");
const QString MESSAGE_CAPTION = QStringLiteral("Jovra_desk");

} // namespace

bool LaunchProgram(const QString& strPath, UserPrompts& prompts, const QPointer<QObject>& pParent) {
    const QString strWorkingDir = strPath.left(strPath.lastIndexOf(u'/') + 1);
    // A folder is no program: the shell would open it in the file manager.
    if (QFileInfo(strPath).isFile() && ShellOpen(strPath, strWorkingDir))
        return true;
    RunOnUiThread([&] {
        prompts.ShowMessageBox(pParent.data(), TEXT_CANNOT_RUN, MESSAGE_CAPTION,
                               {PromptButtons::Ok, PromptIcon::None});
    });
    return false;
}
