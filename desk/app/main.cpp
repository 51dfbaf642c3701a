#include "common/platform/ProgramDirectory.h"
#include "common/platform/SingleInstance.h"
#include "common/platform/gui/QtUserPrompts.h"
#include "desk/app/WebEnginePreparation.h"
#include "desk/shell/DeskSettings.h"
#include "desk/shell/JovraApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    PrepareWebEngine();
    QApplication app(argc, argv);

    SingleInstance instance;
    QtUserPrompts prompts;
    CJovraDlgContext context;
    context.m_strAppDir = ProgramDirectory();
    context.m_pPrompts = &prompts;
    context.m_settings = LoadDeskSettings(context.m_strAppDir);
    return CJovraApp(instance, context).InitInstance();
}
