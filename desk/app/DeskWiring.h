#pragma once

#include "desk/shell/JovraDlg.h"

class UserPrompts;

// The desktop's parts wired together for the program directory strAppDir (ending with "/"), with
// its jovra.ini read: server link, catalog, version checks, feedback, web popups and downloads.
// Every question goes to prompts, which must outlive the main window.
CJovraDlgContext DeskContext(const QString& strAppDir, UserPrompts& prompts);
