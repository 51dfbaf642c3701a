#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// Windows programs run through Wine.

// A program file named *.exe, *.bat or *.msi, in any letter case.
bool IsWindowsProgram(const QString& strPath);

// False for a batch file (*.bat, *.cmd) whose path holds a character that cmd treats specially
// (&|<>^%!"(),;= or a control character): cmd /c would run more than the file.
bool IsSafeBatchPath(const QString& strPath);

// The name Wine gives the absolute path strPath: every prefix has the drive Z: for the root folder.
QString WindowsPath(const QString& strPath);

// The Wine program: strConfigured when it names an executable file, else "wine" on the PATH;
// empty when there is none.
QString FindWine(const QString& strConfigured);

// The Wine prefix that holds strPath: the nearest folder above it with a drive_c folder and a
// system.reg file; empty when there is none.
QString EnclosingWinePrefix(const QString& strPath);

// Whether Wine has made the prefix folder ready for programs.
bool IsWinePrefixReady(const QString& strPrefix);

// What a Wine run is: the program, its arguments and its environment, its output appended to a
// log file.
struct WineRun {
    QString strWine;    // from FindWine
    QString strPrefix;  // WINEPREFIX
    QString strLogFile; // Wine's output, never the terminal
};

// Sets up process to run Wine with args in the prefix of run, in a Chinese locale (code page 936).
// bFirstRun: the run that makes the prefix, without the dialogs that offer Wine's Mono and Gecko
// add-ons and wait for a click.
void SetUpWineProcess(QProcess& process, const WineRun& run, const QStringList& args,
                      bool bFirstRun = false);

// Starts the Windows program at the absolute path strPath through Wine, detached, with its own
// folder as working folder. True when Wine started.
bool StartWindowsProgram(const WineRun& run, const QString& strPath);
