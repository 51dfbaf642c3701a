#pragma once

#include <QString>

// Opens strTarget as the user would: an http or https address in the browser, a folder in the
// file manager. Other addresses, relative paths and files are refused (programs start through
// StartProgram). True when it opened.
bool ShellOpen(const QString& strTarget);
