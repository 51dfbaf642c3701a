#pragma once

#include "common/task/Task.h"
#include "common/zip/ZipEntryName.h"

#include <QString>

#include <functional>

class CTaskRun;

// Puts the package's content in place of strToolFolder: checked for room first, unpacked into a
// staging folder beside it and swapped in only once every entry was written, so that a failure or
// a cancel leaves the folder exactly as it was. A failure says in its text what failed. The swap
// and fnInstalled run together on the UI thread, where a cancel comes from: a cancel either comes
// first and nothing is installed, or comes after the tool was installed and fnInstalled ran.
CTaskResult InstallToolPackage(const QString& strPackage, const QString& strToolFolder,
                               const ZipNameDecoder& decodeName, CTaskRun& run,
                               const std::function<void(CTask& task)>& fnInstalled);
