#include "common/platform/ProgramDirectory.h"
#include "common/platform/SingleInstance.h"
#include "common/platform/gui/QtUserPrompts.h"
#include "desk/app/WebEnginePreparation.h"
#include "desk/serverlink/ReportSettings.h"
#include "desk/serverlink/StartupReportStep.h"
#include "desk/serverlink/VersionCheckStep.h"
#include "desk/shell/DeskSettings.h"
#include "desk/shell/JovraApp.h"
#include "desk/web/DlgComplain.h"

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
    const ReportServerSettings server = ReportServerSettingsOf(context.m_settings);
    context.m_serverLinkSteps.m_fnSendStartupReport =
        StartupReportStep(context.m_strAppDir, server);
    context.m_serverLinkSteps.m_fnCheckClientVersion =
        VersionCheckStep(context.m_strAppDir, server, prompts, VersionCheckMode::Automatic);
    context.m_fnManualVersionCheck = ManualVersionCheck(context.m_strAppDir, server, prompts);
    context.m_fnAskFeedback = &AskFeedback;
    return CJovraApp(instance, context).InitInstance();
}
