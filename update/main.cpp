/*
 * Fills the update's context from the program directory and the desktop settings loaded from it,
 * then runs CUpdateApp, whose InitInstance() result becomes the exit code.
 */
#include "common/platform/ProgramDirectory.h"
#include "common/platform/QtTranslation.h"
#include "common/platform/gui/QtUserPrompts.h"
#include "desk/settings/DeskSettings.h"
#include "update/UpdateApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallQtTranslation();

    // The program directory is the updater's own; the desktop's parameter names the same folder.
    QtUserPrompts prompts;
    CUpdateContext context;
    context.m_strProgramDir = ProgramDirectory();
    // Not owned: prompts is a local here and must outlive the update.
    context.m_pPrompts = &prompts;
    const CDeskSettings settings = LoadDeskSettings(context.m_strProgramDir);
    context.m_downloadOptions.nConnectTimeoutSeconds = settings.m_nConnectTimeout;
    context.m_strCodePage = settings.m_strCodePage;
    // An empty key turns the package check off; the pause and trial timeout keep their defaults,
    // 1000 and 30000 ms.
    context.m_strPackageKey = settings.m_strPackageKey;
    return CUpdateApp(context).InitInstance();
}
