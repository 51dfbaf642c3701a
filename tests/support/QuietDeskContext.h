#pragma once

#include "desk/shell/JovraDlg.h"

#include <QString>

#include <chrono>

// A main window of the program directory strAppDir that never pauses between server-link steps,
// retries a report only after an hour and finds no tray.
inline CJovraDlgContext QuietDeskContext(const QString& strAppDir, UserPrompts& prompts) {
    CJovraDlgContext context;
    context.m_strAppDir = strAppDir;
    context.m_pPrompts = &prompts;
    context.m_serverLinkPauses = {std::chrono::milliseconds(0), std::chrono::milliseconds(0)};
    context.m_retryReportInterval = std::chrono::hours(1);
    context.m_fnTrayAvailable = [] { return false; };
    return context;
}
