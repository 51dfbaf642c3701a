#pragma once

#include <QString>

// A program directory for one input of a synchronisation fuzzer, beside a file that must stay as
// it is:
//   app/        the program directory, with GameIcon, GameTool and ToolIcon
//   outside/keep.txt

// Lays the sandbox out anew; returns the program directory, ending with "/".
QString PrepareSyncSandbox();

// Aborts when the path of an icon fetch is not a plain file in GameIcon or ToolIcon.
void CheckIconFetchPath(const QString& strPath);

// Aborts when anything exists outside the program directory but the file left there.
void CheckSyncSandbox();
