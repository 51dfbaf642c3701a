#include "common/platform/ProgramDirectory.h"
#include "common/platform/QtTranslation.h"
#include "common/platform/SingleInstance.h"
#include "common/platform/gui/QtUserPrompts.h"
#include "desk/app/DeskWiring.h"
#include "desk/resources/StartPixels.h"
#include "desk/shell/JovraApp.h"
#include "desk/skin/PngResource.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallQtTranslation();
    UseSkinPixels(StartPixels());

    SingleInstance instance;
    QtUserPrompts prompts;
    return CJovraApp(instance, DeskContext(ProgramDirectory(), prompts)).InitInstance();
}
