/*
 * Starts the update and shows its window modally, returning 0 however the update ends.
 */
#include "update/UpdateApp.h"

#include "update/UpdateDlg.h"

CUpdateApp::CUpdateApp(CUpdateContext context) : m_context(std::move(context)) {}

int CUpdateApp::InitInstance() {
    CUpdateDlg dlg(m_context);
    dlg.InitDialog();
    dlg.exec();
    return 0;
}
