#pragma once

#include <QString>
#include <QStringList>

// Starts the program file at the absolute path strPath directly (no shell), detached, with its own
// folder as working folder and args as its arguments. Folders, relative paths and files that are
// not executable are refused. True when it started.
bool StartProgram(const QString& strPath, const QStringList& args = {});

// Replaces the running program by a fresh start of the program file at strPath, in the same
// process. Returns only when that failed.
void RestartAs(const QString& strPath);
