#pragma once

#include "desk/shell/JovraDlg.h"

class SingleInstance;

// The desktop's process start, once the application object exists: one desktop per user, then
// the modal run of the main window, which is the program's life.
class CJovraApp {
public:
    CJovraApp(SingleInstance& instance, CJovraDlgContext context);

    // Returns the exit code when the program ends: at once when another desktop runs (it has
    // been asked to show itself), otherwise when the main window has ended.
    int InitInstance();

private:
    SingleInstance& m_instance;
    const CJovraDlgContext m_context;
};
