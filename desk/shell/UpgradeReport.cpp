/*
 * Takes the one-time upgrade notice from the user's configuration file and shows it in a dialog.
 * Reading a due notice also clears its flag, so calling TakeUpgradeMessage uses the report up even
 * if its result is dropped.
 */
#include "desk/shell/UpgradeReport.h"

#include "common/ini/ProfileFunctions.h"
#include "desk/settings/UserConfig.h"
#include "desk/shell/DlgUpInfo.h"

std::optional<QString> TakeUpgradeMessage(const QString& strAppDir) {
    const QString strPath = UserConfigPath(strAppDir);
    if (ReadProfileInt(strPath, USERCFG_SECTION_JOVRAVER, USERCFG_KEY_OLD, 0) != 1)
        return std::nullopt;
    const QString strOldVersion =
        ReadProfileString(strPath, USERCFG_SECTION_JOVRAVER, USERCFG_KEY_OLDVERSION, {});
    const QString strVersion =
        ReadProfileString(strPath, USERCFG_SECTION_JOVRAVER, USERCFG_KEY_VERSION, {});
    WriteProfileString(strPath, USERCFG_SECTION_JOVRAVER, USERCFG_KEY_OLD, QStringLiteral("0"));
    // Equal versions, including two missing ones that both read as empty, give no report although
    // the flag is already cleared.
    if (strVersion == strOldVersion)
        return std::nullopt;
    // One pass over both placeholders, so a version holding "%2" stays as it is.
    return QStringLiteral("程序已从%1版本 升级到%2版本。").arg(strOldVersion, strVersion);
}

void ShowUpgradeReport(QWidget* pParent, const QString& strAppDir) {
    const std::optional<QString> message = TakeUpgradeMessage(strAppDir);
    if (!message)
        return;
    CDlgUpInfo dlg(pParent);
    dlg.SetMessage(*message);
    dlg.exec();
}
