#pragma once

#include "common/ini/ProfileFile.h"

#include <QString>

// Single calls on a private-profile file, each reading the file afresh. Reads need no lock: a save
// replaces the file atomically, so a reader sees the old or the new file whole.
QString ReadProfileString(const QString& strPath, const QString& strSection, const QString& strKey,
                          const QString& strDefault, int nSize = PROFILE_BUFFER_SIZE);
int ReadProfileInt(const QString& strPath, const QString& strSection, const QString& strKey,
                   int nDefault);

// A locked read-modify-write of one key; false when the file could not be read or written.
bool WriteProfileString(const QString& strPath, const QString& strSection, const QString& strKey,
                        const QString& strValue);
