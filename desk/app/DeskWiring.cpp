#include "desk/app/DeskWiring.h"

#include "desk/catalog/CCatalog.h"
#include "desk/download/CDownToolDlg.h"
#include "desk/serverlink/ReportSettings.h"
#include "desk/serverlink/StartupReportStep.h"
#include "desk/serverlink/SyncCatalogsStep.h"
#include "desk/serverlink/VersionCheckStep.h"
#include "desk/web/DlgComplain.h"
#include "desk/web/WebPopupModule.h"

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
    context.m_pCatalog = std::make_shared<CCatalog>(strAppDir);
    context.m_serverLinkSteps.m_fnSyncCatalogs = SyncCatalogsStep(server, context.m_pCatalog);
    context.m_fnManualVersionCheck = ManualVersionCheck(strAppDir, server, prompts);
    context.m_fnAskFeedback = &AskFeedback;
    const auto pWebPopups =
        std::make_shared<CWebPopupModule>(strAppDir + QLatin1StringView(WEB_POPUP_MODULE_FILE));
    context.m_fnShowWebPopup = [pWebPopups, strProductHost = context.m_settings.m_strProductHost](
                                   QWidget*, const QString& strCaption, const QString& strUrl) {
        pWebPopups->ShowIntroPopup(strCaption, strUrl, strProductHost);
    };
    context.m_fnOpenWebPopup = [pWebPopups, strProductHost = context.m_settings.m_strProductHost](
                                   int nType, const QString& strTitle, const QString& strUrl,
                                   quint32 nEntryId, QObject* pOwner) {
        return pWebPopups->OpenWebPopup(nType, strTitle, strUrl, nEntryId, pOwner, strProductHost);
    };
    context.m_fnStartDownload = [&prompts, strAppDir, settings = context.m_settings](
                                    QWidget* pOwner, const CGameTool& tool) {
        // The window deletes itself once closed.
        auto* pDialog = new CDownToolDlg(pOwner, prompts, strAppDir, settings.m_strCodePage,
                                         settings.m_strPackageKey, settings.m_strWineProgram);
        if (auto* pMainDlg = qobject_cast<CJovraDlg*>(pOwner))
            QObject::connect(pDialog, &CDownToolDlg::ToolInstalled, pMainDlg,
                             &CJovraDlg::OnToolInstalled);
        pDialog->show();
        pDialog->StartDownload(tool);
    };
    return context;
}
