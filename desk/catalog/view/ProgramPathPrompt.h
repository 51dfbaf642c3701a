#pragma once

#include <QString>

class QWidget;
class UserPrompts;

// The chooser's filters: Windows programs first, then any file.
inline const QString PROGRAM_PATH_FILTER =
    QStringLiteral("Windows 程序 (*.exe *.EXE);;可执行文件 (*)");

// Asks the user for a game's program file; empty when cancelled or nobody can be asked.
QString AskProgramPath(QWidget* pParent, UserPrompts* pPrompts);
