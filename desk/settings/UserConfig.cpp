/*
 * Reads and writes the user flags in usercfg.dat, keeps the autostart entry in step with one of
 * them, and finds or ends an updater of this program directory. Flags are stored as text and pass
 * through one pair of helpers, so reading and writing agree on "1" and "0". The dialog's functions
 * handle all four flags through one ProfileFile, while the start-up path reads and rewrites the
 * autostart flag alone.
 */
#include "desk/settings/UserConfig.h"

#include "common/ini/ProfileFile.h"
#include "common/ini/ProfileFunctions.h"
#include "common/platform/Autostart.h"
#include "common/platform/ProcessControl.h"
#include "common/platform/ProgramDirectory.h"

namespace {

constexpr QLatin1StringView AUTOSTART_ENTRY_NAME("Jovra");

// The profile functions hand values back trimmed.
bool IsFlagOn(const QString& strValue) {
    // Only the exact text counts: "0", "01", "true" and an empty value are all off.
    return strValue == u"1";
}

QString FlagText(bool bOn) {
    return bOn ? QStringLiteral("1") : QStringLiteral("0");
}

// Failures are ignored: the setting is written all the same and start-up goes on.
void SetAutostartEntry(const QString& strAppDir, bool bOn) {
    if (bOn)
        WriteAutostartEntry(AUTOSTART_ENTRY_NAME,
                            strAppDir + QLatin1StringView("Jovra_desk") + PROGRAM_SUFFIX);
    else
        RemoveAutostartEntry(AUTOSTART_ENTRY_NAME);
}

} // namespace

QString UserConfigPath(const QString& strAppDir) {
    return strAppDir + USERCFG_FILE_NAME;
}

bool ReadUserFlag(const QString& strAppDir, const QString& strKey, int nSize) {
    return IsFlagOn(ReadProfileString(UserConfigPath(strAppDir), USERCFG_SECTION_SYSTEM, strKey,
                                      QString(), nSize));
}

CUserSettings ReadUserSettings(const QString& strAppDir) {
    const ProfileFile file(UserConfigPath(strAppDir));
    auto bFlag = [&](QLatin1StringView key) {
        return IsFlagOn(
            file.GetString(USERCFG_SECTION_SYSTEM, key, QString(), USER_FLAG_READ_SIZE));
    };
    // Matched by position to the members of CUserSettings. All four are bool, so a changed order
    // would still compile and silently swap settings.
    return {bFlag(USERCFG_KEY_AUTOSTART), bFlag(USERCFG_KEY_AUTOMIN), bFlag(USERCFG_KEY_EXIT),
            bFlag(USERCFG_KEY_AUTOUPDATE)};
}

void SaveUserSettings(const QString& strAppDir, const CUserSettings& settings) {
    SetAutostartEntry(strAppDir, settings.m_bAutostart);
    ProfileFile::Edit(UserConfigPath(strAppDir), [&](ProfileFile& file) {
        file.SetString(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOSTART,
                       FlagText(settings.m_bAutostart));
        file.SetString(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOMIN, FlagText(settings.m_bAutomin));
        file.SetString(USERCFG_SECTION_SYSTEM, USERCFG_KEY_EXIT, FlagText(settings.m_bExitToTray));
        file.SetString(USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOUPDATE,
                       FlagText(settings.m_bAutoUpdate));
    });
}

void ApplyAutostart(const QString& strAppDir) {
    // Writing the flag back normalises it: a missing key or a value such as "yes" reads as off,
    // removes the entry and leaves "0" in the file.
    const bool bOn = ReadUserFlag(strAppDir, USERCFG_KEY_AUTOSTART);
    SetAutostartEntry(strAppDir, bOn);
    WriteProfileString(UserConfigPath(strAppDir), USERCFG_SECTION_SYSTEM, USERCFG_KEY_AUTOSTART,
                       FlagText(bOn));
}

namespace {

// The search is given strAppDir so that an updater of another installation is not taken for this
// one. Both callers treat only a result above 0 as a process found.
qint64 FindUpdater(const QString& strAppDir) {
    return FindProcessByName(QStringLiteral("Jv_Update") + PROGRAM_SUFFIX, strAppDir,
                             Qt::CaseSensitive);
}

} // namespace

void StopRunningUpdater(const QString& strAppDir) {
    // Looked up afresh at each call and not kept, because a stored process id could later belong
    // to a different process.
    const qint64 nPid = FindUpdater(strAppDir);
    if (nPid > 0)
        TerminateProcess(nPid);
}

bool IsUpdaterRunning(const QString& strAppDir) {
    return FindUpdater(strAppDir) > 0;
}
