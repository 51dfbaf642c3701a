#pragma once

#include <QString>

// The per-user autostart entry, $XDG_CONFIG_HOME/autostart/<strName>.desktop (default ~/.config).
QString AutostartEntryPath(const QString& strName);

// Writes the entry so that strProgramPath starts at log-on. False when it cannot be written.
bool WriteAutostartEntry(const QString& strName, const QString& strProgramPath);

// Removes the entry; a missing entry is no error.
bool RemoveAutostartEntry(const QString& strName);
