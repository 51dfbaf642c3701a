#pragma once

#include <QString>
#include <QStringList>

// Starts the program file at the absolute path strPath directly (no shell), detached, with its own
// folder as working folder and args as its arguments. Folders, relative paths and files that are
// not executable are refused. True when it started.
bool StartProgram(const QString& strPath, const QStringList& args = {});
