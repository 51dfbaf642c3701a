#include "desk/launch/ProgramLaunch.h"

#include "common/platform/ProgramStart.h"
#include "common/platform/UserPrompts.h"
#include "common/platform/WindowsProgram.h"
#include "desk/launch/WineFonts.h"
#include "desk/launch/WinePrefixPreparation.h"

#include <QFileInfo>
#include <QPointer>

namespace {

const QString TEXT_NO_WINE =
    QStringLiteral("需要安装 Wine 才能运行 Windows 程序。请先安装 Wine（Debian 上："
                   "sudo apt install wine），或在 jovra.ini 的 [wine] 中用 program= 指定它。");
const QString TEXT_PREFIX_FAILED =
    QStringLiteral("Wine 环境准备失败，无法运行 Windows 程序，详情见程序目录中的 wine.log。");
const QString MESSAGE_CAPTION = QStringLiteral("Jovra_desk");

// Silent without prompts or text, which lets a caller pass an empty strFailure.
void Tell(UserPrompts* pPrompts, QObject* pParent, const QString& strText) {
    if (pPrompts && !strText.isEmpty())
        pPrompts->ShowMessageBox(pParent, strText, MESSAGE_CAPTION,
                                 {PromptButtons::Ok, PromptIcon::None});
}

} // namespace

QString InstallationWinePrefix(const QString& strAppDir) {
    return strAppDir + QStringLiteral("WinePrefix");
}

QString WineLogFile(const QString& strAppDir) {
    return strAppDir + QStringLiteral("wine.log");
}

bool LaunchProgram(const CLaunchSettings& launch, const QString& strPath, UserPrompts* pPrompts,
                   QObject* pParent, const QString& strFailure,
                   const std::function<void(bool bStarted)>& fnDone) {
    const auto Done = [&fnDone](bool bStarted) {
        if (fnDone)
            fnDone(bStarted);
        return bStarted;
    };
    if (!IsWindowsProgram(strPath)) {
        if (StartProgram(strPath))
            return Done(true);
        Tell(pPrompts, pParent, strFailure);
        return Done(false);
    }
    if (!QFileInfo(strPath).isFile() || !IsSafeBatchPath(strPath)) {
        Tell(pPrompts, pParent, strFailure);
        return Done(false);
    }
    WineRun run;
    run.strWine = FindWine(launch.m_strWine);
    if (run.strWine.isEmpty()) {
        Tell(pPrompts, pParent, TEXT_NO_WINE);
        return Done(false);
    }
    run.strPrefix = EnclosingWinePrefix(strPath);
    const bool bInstallationPrefix = run.strPrefix.isEmpty();
    if (bInstallationPrefix)
        run.strPrefix = InstallationWinePrefix(launch.m_strAppDir);
    run.strLogFile = WineLogFile(launch.m_strAppDir);

    const auto Start = [=, pParent = QPointer<QObject>(pParent)](bool bPrefixReady) {
        bool bStarted = false;
        if (!bPrefixReady)
            Tell(pPrompts, pParent, TEXT_PREFIX_FAILED);
        else if (!StartWindowsProgram(run, strPath))
            Tell(pPrompts, pParent, strFailure);
        else
            bStarted = true;
        if (fnDone)
            fnDone(bStarted);
        return bStarted;
    };
    // A game inside a prefix of the player's keeps the player's fonts.
    const QString strFamily = bInstallationPrefix ? InstalledChineseFontFamily() : QString();
    const QByteArray baFonts = strFamily.isEmpty() ? QByteArray() : WineFontRegistry(strFamily);
    if (!CWinePrefixPreparation::IsNeeded(run, baFonts))
        return Start(true);
    CWinePrefixPreparation::For(run, baFonts)->WhenDone(Start);
    return true;
}
