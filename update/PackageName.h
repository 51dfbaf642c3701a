#pragma once

#include <QString>

// The file name a client package is saved under: the part of its address after the last "/".
// Empty when there is no "/" or the part is no plain file name (empty, "." or "..", or holding a
// backslash), so that the download lands nowhere but in the program directory.
QString PackageFileName(const QString& strUrl);
