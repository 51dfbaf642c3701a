#include "common/platform/ProgramDirectory.h"
#include "common/platform/QtTranslation.h"
#include "common/platform/SingleInstance.h"
#include "common/platform/gui/FontConfigurationRead.h"
#include "common/platform/gui/QtUserPrompts.h"
#include "desk/app/DeskWiring.h"
#include "desk/resources/StartPixels.h"
#include "desk/settings/UserConfig.h"
#include "desk/shell/JovraApp.h"
#include "desk/skin/PngResource.h"

#include <QApplication>

#include <future>

int main(int argc, char** argv) {
    // Two readings run on threads of their own while Qt starts and the window is made: the font
    // configuration, for the first text, and the processes, for an updater of this directory.
    // Neither makes a QObject, which would make its thread Qt's main thread.
    const FontConfigurationRead fontConfiguration;
    const QString strAppDir = ProgramDirectory();
    std::future<bool> updaterScan = std::async(std::launch::async, IsUpdaterRunning, strAppDir);

    QApplication app(argc, argv);
    InstallQtTranslation();
    UseSkinPixels(StartPixels());

    SingleInstance instance;
    QtUserPrompts prompts;
    CJovraDlgContext context = DeskContext(strAppDir, prompts);
    context.m_optUpdaterRunning = updaterScan.get();
    const int nResult = CJovraApp(instance, context).InitInstance();
    // Also after a second start, which ends at once: the application takes the configuration.
    FontConfigurationRead::Wait();
    return nResult;
}
