#pragma once

#include "desk/catalog/CGameTool.h"

#include <QList>
#include <QString>

#include <memory>

// One online game. Its two entry lists are shared by the record and all its copies.
struct CNetGame {
    int m_nGameId = 0;
    QString m_strTitle;
    QString m_strInfo;
    QString m_strDownUrl;
    QString m_strShowWeb;
    QString m_strSite;
    QString m_strIconPath;
    QString m_strPngUrl;
    QString m_strExeName;
    QString m_strDir; // never loaded, so empty
    int m_nTime = 0;
    std::shared_ptr<CGameToolList> m_pGameTools; // the game's tools and links, in display order
    std::shared_ptr<CGameToolList> m_pEntries;   // the four fixed entries, then the same tools
};

using CNetGameList = QList<CNetGame>;
