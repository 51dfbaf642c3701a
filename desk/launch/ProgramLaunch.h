#pragma once

#include <QString>

#include <functional>

class QObject;
class UserPrompts;

// How the desktop starts the programs of games and tools.
struct CLaunchSettings {
    QString m_strAppDir; // ends with "/": home of the installation's Wine prefix and Wine's log
    QString m_strWine;   // the Wine program that jovra.ini names; empty: "wine" on the PATH
};

// The installation's own Wine prefix, and the file that takes Wine's output.
QString InstallationWinePrefix(const QString& strAppDir);
QString WineLogFile(const QString& strAppDir);

// Starts the program at strPath in its own folder. A Windows program runs through Wine in a Chinese
// locale, in the Wine prefix that holds it or else the installation's, which maps the Windows
// Chinese font names to an installed CJK face; while Wine prepares that prefix a splash shows, and
// the program starts once it is ready. Without Wine the user reads what is missing. When the
// program cannot start and strFailure is not empty, the user reads strFailure. UI thread. True when
// the program started or will once its prefix is ready; fnDone, when given, hears once whether it
// started, after the preparation when there is one.
bool LaunchProgram(const CLaunchSettings& launch, const QString& strPath, UserPrompts* pPrompts,
                   QObject* pParent, const QString& strFailure,
                   const std::function<void(bool bStarted)>& fnDone = {});
