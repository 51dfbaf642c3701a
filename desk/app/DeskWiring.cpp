/*
 * Builds the context the main window runs on: settings, server steps, catalog and the callbacks
 * for prompts, web popups and downloads. The settings are read first, because the server link, the
 * web helper and the downloads take their values from them. The callbacks outlive this function,
 * so they hold shared pointers or copies, with prompts as the one thing held by reference.
 */
#include "desk/app/DeskWiring.h"

#include "common/platform/ProgramDirectory.h"
#include "desk/catalog/CCatalog.h"
#include "desk/download/CDownToolDlg.h"
#include "desk/serverlink/ReportSettings.h"
#include "desk/serverlink/StartupReportStep.h"
#include "desk/serverlink/SyncCatalogsStep.h"
#include "desk/serverlink/VersionCheckStep.h"
#include "desk/web/DlgComplain.h"
#include "desk/web/WebHelperLink.h"

#include <memory>

CJovraDlgContext DeskContext(const QString& strAppDir, UserPrompts& prompts) {
    CJovraDlgContext context;
    context.m_strAppDir = strAppDir;
    context.m_pPrompts = &prompts;
    context.m_settings = LoadDeskSettings(strAppDir);
    const ReportServerSettings server = ReportServerSettingsOf(context.m_settings);
    context.m_serverLinkSteps.m_fnSendStartupReport = StartupReportStep(strAppDir, server);
    context.m_serverLinkSteps.m_fnCheckClientVersion =
        VersionCheckStep(strAppDir, server, prompts, VersionCheckMode::Automatic);
    // The context and the sync step share this one catalog, so what a sync changes is what the
    // window reads.
    context.m_pCatalog = std::make_shared<CCatalog>(strAppDir);
    context.m_serverLinkSteps.m_fnSyncCatalogs = SyncCatalogsStep(server, context.m_pCatalog);
    context.m_fnManualVersionCheck = ManualVersionCheck(strAppDir, server, prompts);
    context.m_fnAskFeedback = &AskFeedback;
    // Shared by the two openers; the helper ends with the last of them, that is with the window.
    const auto pWebHelper = std::make_shared<CWebHelperLink>(CWebHelperOptions{
        strAppDir + WEB_HELPER_NAME + PROGRAM_SUFFIX, context.m_settings.m_strProductHost});
    context.m_fnShowWebPopup = [pWebHelper](QWidget*, const QString& strCaption,
                                            const QString& strUrl) {
        pWebHelper->ShowIntroPopup(strCaption, strUrl);
    };
    context.m_fnOpenWebPopup = [pWebHelper](int nType, const QString& strTitle,
                                            const QString& strUrl, quint32 nEntryId,
                                            QObject* pOwner) {
        return pWebHelper->OpenWebPopup(nType, strTitle, strUrl, nEntryId, pOwner);
    };
    // The settings are copied into the callback, since the local context is gone by the time a
    // download starts.
    context.m_fnStartDownload = [&prompts, strAppDir, settings = context.m_settings](
                                    QWidget* pOwner, const CGameTool& tool) {
        // The window deletes itself once closed.
        auto* pDialog = new CDownToolDlg(pOwner, prompts, strAppDir, settings.m_strCodePage,
                                         settings.m_strPackageKey, settings.m_strWineProgram);
        // With no owner, or one of another class, the cast gives null and nothing is connected.
        // The connection is made before the download starts, so the signal cannot be missed.
        if (auto* pMainDlg = qobject_cast<CJovraDlg*>(pOwner))
            QObject::connect(pDialog, &CDownToolDlg::ToolInstalled, pMainDlg,
                             &CJovraDlg::OnToolInstalled);
        pDialog->show();
        pDialog->StartDownload(tool);
    };
    return context;
}
