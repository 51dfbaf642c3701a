#pragma once

#include <QString>

class QWidget;
class UserPrompts;

// Asks the user for a game's program file; empty when cancelled or nobody can be asked.
QString AskProgramPath(QWidget* pParent, UserPrompts* pPrompts);
