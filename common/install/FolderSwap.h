#pragma once

#include <QString>

// The staging folder beside strTarget that a new content is unpacked into before it replaces it.
QString StagingFolderBeside(const QString& strTarget);

// Puts the staged folder in the target's place in one step and removes what the target held. A
// missing target is simply created. False, with the target as it was, when the swap failed.
bool ReplaceFolder(const QString& strStaging, const QString& strTarget);
// The same in one quick step: what the target held is left at strStaging, for the caller to
// remove.
bool SwapInFolder(const QString& strStaging, const QString& strTarget);
