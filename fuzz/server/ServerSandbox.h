#pragma once

#include <QString>

// A small catalog in a temporary folder, made once a process: a game with its icon, a program
// tool with its package, a deletion, an order change and a client, and a file outside files/.
const QString& SandboxCatalog();

[[noreturn]] void FuzzFail(const char* pszWhat);
