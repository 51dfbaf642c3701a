#pragma once

#include <QString>

#include <climits>

// The longest path the system takes, in bytes of its local encoding.
constexpr qsizetype MAX_PATH_CHARS = PATH_MAX - 1;

// True when the path exists and is a folder.
bool IsExistingFolder(const QString& strPath);

// Creates every folder along the path, then the path itself (failures along the way are ignored),
// and tells whether the path is then an existing folder. Longer paths than MAX_PATH_CHARS fail.
bool CreateFolderPath(const QString& strPath);

// The path up to, not including, its last "/"; "/" for a path right below the root, empty for a
// path without a "/".
QString ParentFolder(const QString& strPath);

// Deletes everything inside the folder and keeps the folder. Links are removed, never followed.
// What cannot be deleted stays.
void DeleteFolderContents(const QString& strFolder);
