#pragma once

#include <QSet>
#include <QString>

// The names in a folder, read straight from its directory: for folders of hundreds of files that
// are then looked up by name, where asking for each file cost a call to the system apiece. Links
// that lead nowhere are left out, as a missing file is; "." and ".." too. Empty when the folder
// cannot be read.
QSet<QString> FolderEntryNames(const QString& strFolder);
