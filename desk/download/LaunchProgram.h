#pragma once

#include <QPointer>
#include <QString>

class UserPrompts;

// Starts the program at strPath in its own folder. When it cannot be started, tells the user in a
// message box over pParent (looked at on the UI thread only) and returns false. Any thread.
bool LaunchProgram(const QString& strPath, UserPrompts& prompts,
                   const QPointer<QObject>& pParent = {});
