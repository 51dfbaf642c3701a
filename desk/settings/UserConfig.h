#pragma once

#include <QLatin1StringView>
#include <QString>

// usercfg.dat in the program directory: the user settings and the version bookkeeping that the
// desktop and the updater share.
inline constexpr QLatin1StringView USERCFG_FILE_NAME("usercfg.dat");

// User settings; a flag is on exactly when its value is "1".
inline constexpr QLatin1StringView USERCFG_SECTION_SYSTEM("system");
inline constexpr QLatin1StringView USERCFG_KEY_AUTOSTART("autostart");
inline constexpr QLatin1StringView USERCFG_KEY_AUTOMIN("automin");
inline constexpr QLatin1StringView USERCFG_KEY_EXIT("exit"); // on: closing hides to the tray
inline constexpr QLatin1StringView USERCFG_KEY_AUTOUPDATE("autoupdate");
inline constexpr QLatin1StringView USERCFG_KEY_FIRSTSTART("firststart");

// Version bookkeeping.
inline constexpr QLatin1StringView USERCFG_SECTION_JOVRAVER("jovraver");
inline constexpr QLatin1StringView USERCFG_KEY_VERSION("version");
inline constexpr QLatin1StringView USERCFG_KEY_SERTIME("sertime");
inline constexpr QLatin1StringView USERCFG_KEY_OLDVERSION("oldversion");
inline constexpr QLatin1StringView USERCFG_KEY_OLDSERTIME("oldsertime");
inline constexpr QLatin1StringView USERCFG_KEY_OLD("old");
inline constexpr QLatin1StringView USERCFG_KEY_LASTTIME("lasttime");
inline constexpr QLatin1StringView USERCFG_KEY_PXTIME("pxtime");

// The read length, terminator included, of the settings dialog and the start-up steps.
inline constexpr int USER_FLAG_READ_SIZE = 20;

// strAppDir ends with "/".
QString UserConfigPath(const QString& strAppDir);

// A flag of section "system", read with at most nSize - 1 characters; a missing key is off.
bool ReadUserFlag(const QString& strAppDir, const QString& strKey, int nSize = USER_FLAG_READ_SIZE);

// The four settings the settings dialog edits.
struct CUserSettings {
    bool m_bAutostart = false;
    bool m_bAutomin = false;
    bool m_bExitToTray = false; // "exit"
    bool m_bAutoUpdate = false;
};

CUserSettings ReadUserSettings(const QString& strAppDir);

// Makes the autostart entry follow the setting and rewrites all four keys in one save.
void SaveUserSettings(const QString& strAppDir, const CUserSettings& settings);

// Start-up: the autostart entry follows "autostart", which is rewritten as "1" or "0".
void ApplyAutostart(const QString& strAppDir);

// Start-up: ends an updater left running from this program directory.
void StopRunningUpdater(const QString& strAppDir);
bool IsUpdaterRunning(const QString& strAppDir);
