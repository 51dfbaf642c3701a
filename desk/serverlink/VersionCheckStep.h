#pragma once

#include "common/net/ReportConnection.h"
#include "desk/serverlink/ClientVersionCheck.h"
#include "desk/serverlink/ServerLinkRunner.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class UserPrompts;

// CheckClientVersion as a step of a server-link run, over a connection of its own that stopping
// the run shuts down. A hand-over asks the run's watcher to quit. pOwner owns the message
// boxes. strAppDir ends with "/"; prompts must outlive every run.
ServerLinkStep VersionCheckStep(const QString& strAppDir, const ReportServerSettings& server,
                                UserPrompts& prompts, VersionCheckMode eMode,
                                const QPointer<QObject>& pOwner = {});

// The menu's "检查更新" for the main window: the manual check on a thread of its own, one at a
// time, stopped without waiting when the returned function goes away with the window. A hand-over
// sends WM_DESK_QUIT to the window.
std::function<void(QObject& window)> ManualVersionCheck(const QString& strAppDir,
                                                        const ReportServerSettings& server,
                                                        UserPrompts& prompts);
