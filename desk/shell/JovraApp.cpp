#include "desk/shell/JovraApp.h"

#include "common/platform/SingleInstance.h"

#include <QApplication>

CJovraApp::CJovraApp(SingleInstance& instance, CJovraDlgContext context)
    : m_instance(instance), m_context(std::move(context)) {}

int CJovraApp::InitInstance() {
    if (!m_instance.Claim())
        return 0;
    // The program lives exactly as long as the main window's run, also while it sits in the tray
    // and the last visible window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    CJovraDlg dlg(m_context);
    dlg.InitDialog();
    // A second start during initialisation ends without anything being shown.
    QObject::connect(&m_instance, &SingleInstance::ShowRequested, &dlg, &CJovraDlg::BringToFront);
    m_instance.AcceptShowRequests();
    dlg.DoModal();
    return 0;
}
