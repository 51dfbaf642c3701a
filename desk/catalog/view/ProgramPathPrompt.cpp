#include "desk/catalog/view/ProgramPathPrompt.h"

#include "common/platform/UserPrompts.h"

QString AskProgramPath(QWidget* pParent, UserPrompts* pPrompts) {
    if (!pPrompts)
        return {};
    // Windows games come first; a program for this system carries no suffix, so any file may be
    // the game.
    return pPrompts->AskOpenFileName(pParent, QString(), QString(), PROGRAM_PATH_FILTER);
}
