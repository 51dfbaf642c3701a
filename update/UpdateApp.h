#pragma once

#include "update/UpdateTask.h"

// The updater program: one modal update window, and the program ends with it.
class CUpdateApp {
public:
    explicit CUpdateApp(CUpdateContext context);

    // The program's exit code.
    int InitInstance();

private:
    const CUpdateContext m_context;
};
