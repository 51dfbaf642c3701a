#include "desk/catalog/view/ProgramPathPrompt.h"

#include "common/platform/UserPrompts.h"

QString AskProgramPath(QWidget* pParent, UserPrompts* pPrompts) {
    if (!pPrompts)
        return {};
    // Programs here carry no suffix, so every file may be the game.
    return pPrompts->AskOpenFileName(pParent, QString(), QString(),
                                     QStringLiteral("可执行文件 (*)"));
}
