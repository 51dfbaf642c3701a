#pragma once

#include <QByteArray>
#include <QString>

// The Windows Chinese font names mapped to a CJK face installed on this machine, for the Wine
// prefix that the desktop prepares: without them a Chinese program draws its text as boxes.

// The CJK face to map to: a Simplified Chinese family the font database has; empty when none.
QString InstalledChineseFontFamily();

// A registry file for Wine's regedit that maps the names to strFamily.
QByteArray WineFontRegistry(const QString& strFamily);

// The file in the prefix that holds the registry file last applied.
QString WineFontRegistryFile(const QString& strPrefix);

// Whether baRegistry is what the prefix has applied.
bool AreWineFontsApplied(const QString& strPrefix, const QByteArray& baRegistry);
