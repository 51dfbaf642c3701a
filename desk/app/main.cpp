#include "common/platform/ProgramDirectory.h"
#include "common/platform/QtTranslation.h"
#include "common/platform/SingleInstance.h"
#include "common/platform/gui/QtUserPrompts.h"
#include "desk/app/DeskWiring.h"
#include "desk/resources/StartPixels.h"
#include "desk/shell/JovraApp.h"
#include "desk/skin/PngResource.h"
#include "desk/skin/SkinFont.h"

#include <QApplication>
#include <QThreadPool>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The font is made ready on another thread while this one reads the processes, the settings
    // and the catalog.
    WarmUpSkinFont();
    InstallQtTranslation();
    UseSkinPixels(StartPixels());

    SingleInstance instance;
    QtUserPrompts prompts;
    const int nResult =
        CJovraApp(instance, DeskContext(ProgramDirectory(), prompts)).InitInstance();
    // A second start ends at once: the font work must not outlive the font database.
    QThreadPool::globalInstance()->waitForDone();
    return nResult;
}
