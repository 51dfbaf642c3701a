#pragma once

#include <QString>

#include <functional>

// Starts the updater program with its one parameter; true when it started.
using UpdaterStarter = std::function<bool(const QString& strProgram, const QString& strParameter)>;

// The program started directly, no shell between, so the parameter arrives whole as it is.
bool StartUpdaterProgram(const QString& strProgram, const QString& strParameter);

// strAppDir ends with "/".
QString UpdaterProgramPath(const QString& strAppDir);
