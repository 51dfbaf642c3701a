#pragma once

#include "desk/catalog/CGameTool.h"
#include "desk/catalog/CNetGame.h"

#include <QString>

// What a tile shows and runs. A view keeps one for each of its tiles, also for those not made yet.
struct CTileRecord {
    CGameTool m_tool; // tool tiles only
    int m_nId = 0;
    QString m_strIconPath;
    QString m_strTitle;
    QString m_strInfo;
    bool m_bRunnable = false;
};

CTileRecord GameTileRecord(const CNetGame& game);
CTileRecord ToolTileRecord(const CGameTool& tool);

// The entry's new record and icon path; title and tooltip text stay as they were.
void TakeEntryChange(CTileRecord& record, const CGameTool& entry);
