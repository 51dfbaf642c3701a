#include "desk/shell/JovraApp.h"

#include "common/platform/ProgramStart.h"
#include "common/platform/SingleInstance.h"
#include "desk/settings/ClientTrial.h"
#include "desk/settings/UserConfig.h"

#include <QApplication>

CJovraApp::CJovraApp(SingleInstance& instance, CJovraDlgContext context)
    : m_instance(instance), m_context(std::move(context)) {}

int CJovraApp::InitInstance() {
    if (!m_instance.Claim())
        return 0;
    CJovraDlgContext context = m_context;
    // One look at the processes serves the window too: only this start could start an updater.
    if (!context.m_optUpdaterRunning)
        context.m_optUpdaterRunning = IsUpdaterRunning(context.m_strAppDir);
    switch (SettleClientAtStart(context.m_strAppDir, *context.m_optUpdaterRunning)) {
    case ClientAtStart::RestartNeeded:
        RestartAs(QCoreApplication::applicationFilePath());
        return 1;
    case ClientAtStart::OnTrial:
        context.m_bClientOnTrial = true;
        break;
    case ClientAtStart::Settled:
        break;
    }
    // The program lives exactly as long as the main window's run, also while it sits in the tray
    // and the last visible window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    CJovraDlg dlg(context);
    dlg.InitDialog();
    // A second start during initialisation ends without anything being shown.
    QObject::connect(&m_instance, &SingleInstance::ShowRequested, &dlg, &CJovraDlg::BringToFront);
    m_instance.AcceptShowRequests();
    dlg.DoModal();
    return 0;
}
