#pragma once

#include <QString>

// The full path of a tool's program from the catalog's EXENAME: a plain name or a relative path
// inside the tool's folder, "\" counting as a separator too. Empty for an empty name, an absolute
// path or one that climbs out with "..", so that nothing outside the folder is ever started.
QString ToolProgramPath(const QString& strToolFolder, const QString& strExeName);

// A tool packed on Windows arrives without execute permission. Grants it to the owner when
// strProgram is a regular file that really lies inside strToolFolder (links followed); false
// otherwise.
bool MakeOwnerExecutable(const QString& strToolFolder, const QString& strProgram);
