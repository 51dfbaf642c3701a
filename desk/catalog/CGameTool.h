#pragma once

#include <QList>
#include <QString>

// One entry of a tool list: a tool, a link, or one of a game's fixed entries.
struct CGameTool {
    int m_nId = 0;
    QString m_strTitle;
    QString m_strInfo;
    QString m_strIconPath; // full path of the icon the tile shows
    QString m_strPngUrl;
    int m_nGameId = 0; // 0 for general tools
    int m_nType = 0;
    QString m_strUrl;
    QString m_strExeName;
    QString m_strVersion;
    int m_nScale = 0;
    QString m_strDir; // install folder, computed by the loaders
    bool m_bInstalled = false;
    QString m_strGameDir;
    int m_nTime = 0;

    bool operator==(const CGameTool&) const = default;
};

// Lists of hundreds of entries grow by moving their bytes.
Q_DECLARE_TYPEINFO(CGameTool, Q_RELOCATABLE_TYPE);

using CGameToolList = QList<CGameTool>;
