#include "desk/catalog/CatalogPaths.h"

#include <QFileInfo>
#include <QStringBuilder>

using namespace Qt::StringLiterals;

// Built with QStringBuilder: the loaders make several of these per entry.

namespace {

constexpr QLatin1StringView GAME_ICON_FOLDER("GameIcon/");
constexpr QLatin1StringView ICON_SUFFIX(".png");

} // namespace

QString GameCfgPath(const QString& strAppDir) {
    return strAppDir % "gamecfg.dat"_L1;
}

QString GameToolPath(const QString& strAppDir, int nGameId) {
    return strAppDir % "GameTool/"_L1 % QString::number(nGameId) % ".dat"_L1;
}

QString NormalCfgPath(const QString& strAppDir) {
    return strAppDir % "Normalcfg.dat"_L1;
}

QString UsedCfgPath(const QString& strAppDir) {
    return strAppDir % "Usedcfg.dat"_L1;
}

QString UserCfgPath(const QString& strAppDir) {
    return strAppDir % "usercfg.dat"_L1;
}

QString GameIconPath(const QString& strAppDir, int nGameId) {
    return strAppDir % GAME_ICON_FOLDER % QString::number(nGameId) % ICON_SUFFIX;
}

QString GameIconFolder(const QString& strAppDir) {
    return strAppDir % GAME_ICON_FOLDER;
}

QString GameIconName(int nGameId) {
    return QString::number(nGameId) % ICON_SUFFIX;
}

QString ToolIconPath(const QString& strAppDir, int nId) {
    return strAppDir % "ToolIcon/"_L1 % QString::number(nId) % ICON_SUFFIX;
}

// Ends with "/", unlike the file paths: id 12 gives LocalGameTool/12/ under the program directory.
QString ToolFolderPath(const QString& strAppDir, int nId) {
    return strAppDir % "LocalGameTool/"_L1 % QString::number(nId) % u'/';
}

// The enum's value is itself the letter in the file name, so DefaultIcon::Link gives
// ToolIcon/defaultC.png.
QString DefaultIconPath(const QString& strAppDir, DefaultIcon icon) {
    return strAppDir % "ToolIcon/default"_L1 % QLatin1Char(char(icon)) % ".png"_L1;
}

QString DefaultToolIconPath(const QString& strAppDir, int nType) {
    return DefaultIconPath(strAppDir, nType >= 191 ? DefaultIcon::Program : DefaultIcon::Link);
}

QString InstalledToolIconPath(const QString& strAppDir, int nId, int nType) {
    QString strIcon = ToolIconPath(strAppDir, nId);
    return QFileInfo::exists(strIcon) ? strIcon : DefaultToolIconPath(strAppDir, nType);
}
