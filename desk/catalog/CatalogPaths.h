#pragma once

#include <QString>

// Files and folders of the catalog, each under the program directory (which ends with "/").
QString GameCfgPath(const QString& strAppDir);
QString GameToolPath(const QString& strAppDir, int nGameId);
QString NormalCfgPath(const QString& strAppDir);
QString UsedCfgPath(const QString& strAppDir);
QString UserCfgPath(const QString& strAppDir);
QString GameIconPath(const QString& strAppDir, int nGameId);
// The folder of GameIconPath and the name it gives a game's icon there.
QString GameIconFolder(const QString& strAppDir);
QString GameIconName(int nGameId);
QString ToolIconPath(const QString& strAppDir, int nId);
QString ToolFolderPath(const QString& strAppDir, int nId);

// The default icons the installation puts into ToolIcon.
enum class DefaultIcon : char { Link = 'C', Program = 'D', Download = 'E' };
QString DefaultIconPath(const QString& strAppDir, DefaultIcon icon);
// The default icon of a tool of type nType that is not installed.
QString DefaultToolIconPath(const QString& strAppDir, int nType);
// The icon of an installed tool: ToolIcon/<id>.png, or its default icon when it has none.
QString InstalledToolIconPath(const QString& strAppDir, int nId, int nType);
