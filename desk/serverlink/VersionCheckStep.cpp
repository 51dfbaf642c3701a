/*
 * Wraps the client version check as a step that a server-link run executes, and builds the menu
 * command on top of that step. The step makes its connection and context anew for each run, so
 * runs share only the captured settings, the prompts and the owner. The manual command keeps one
 * runner, created at the first call and started again at each later one.
 */
#include "desk/serverlink/VersionCheckStep.h"

#include "common/platform/DeskMessage.h"
#include "desk/skin/DeskMessages.h"

#include <memory>

ServerLinkStep VersionCheckStep(const QString& strAppDir, const ReportServerSettings& server,
                                UserPrompts& prompts, VersionCheckMode eMode,
                                const QPointer<QObject>& pOwner) {
    return [strAppDir, server, pPrompts = &prompts, eMode, pOwner](CServerLinkRun& run) {
        ReportConnection connection(server);
        // Declared after the connection it captures by reference, so it is destroyed before the
        // connection is.
        CServerLinkRun::CStopHook hook(run, [&connection] { connection.Shutdown(); });
        CVersionCheckContext context;
        context.m_strAppDir = strAppDir;
        context.m_pPrompts = pPrompts;
        context.m_pWindow = pOwner;
        context.m_fnQuitDesktop = [&run] { run.RequestQuit(); };
        CClientVersionCheck(context, connection).CheckClientVersion(eMode);
    };
}

std::function<void(QObject& window)> ManualVersionCheck(const QString& strAppDir,
                                                        const ReportServerSettings& server,
                                                        UserPrompts& prompts) {
    // Made at the first command, when the window is known; gone with the returned function.
    auto pRunner = std::make_shared<std::unique_ptr<CServerLinkRunner>>();
    return [pRunner, strAppDir, server, pPrompts = &prompts](QObject& window) {
        // The window of the first call is bound into the step and the quit connection; later calls
        // only start the same runner again.
        if (!*pRunner) {
            CServerLinkSteps steps;
            steps.m_fnCheckClientVersion =
                VersionCheckStep(strAppDir, server, *pPrompts, VersionCheckMode::Manual, &window);
            *pRunner = std::make_unique<CServerLinkRunner>(
                steps,
                CServerLinkPauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
            QObject::connect(
                &(*pRunner)->Task(), &CServerLinkTask::QuitRequested, &window,
                [pWindow = QPointer<QObject>(&window)] { SendDeskMessage(pWindow, WM_DESK_QUIT); });
        }
        (*pRunner)->Start();
    };
}
