#pragma once

#include <QString>
#include <QStringList>

// Opens strTarget as the user would: an http or https address in the browser, a folder in the
// file manager, a program started directly with args (no shell) in strWorkingDir, or in its own
// folder when that is empty. Other addresses, relative paths and plain files are refused.
// True when it started.
bool ShellOpen(const QString& strTarget, const QString& strWorkingDir = {},
               const QStringList& args = {});
