#pragma once

#include <QtGlobal>

// Raises the process's limit of open files to the hard limit; the limit it has afterwards.
qint64 RaiseOpenFileLimit();
