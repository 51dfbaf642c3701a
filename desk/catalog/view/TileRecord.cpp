/*
 * Brings games and entries into one common record, and later carries an entry's change into it.
 */
#include "desk/catalog/view/TileRecord.h"

CTileRecord GameTileRecord(const CNetGame& game) {
    CTileRecord record;
    record.m_nId = game.m_nGameId;
    record.m_strIconPath = game.m_strIconPath;
    record.m_strTitle = game.m_strTitle;
    record.m_strInfo = game.m_strInfo;
    // A game leaves m_tool at its default, so there is nothing to run.
    record.m_bRunnable = false;
    return record;
}

CTileRecord ToolTileRecord(const CGameTool& tool) {
    CTileRecord record;
    record.m_tool = tool;
    record.m_nId = tool.m_nId;
    record.m_strIconPath = tool.m_strIconPath;
    record.m_strTitle = tool.m_strTitle;
    record.m_strInfo = tool.m_strInfo;
    record.m_bRunnable = true;
    return record;
}

// m_nId is not touched, so the change must be of the same entry.
void TakeEntryChange(CTileRecord& record, const CGameTool& entry) {
    record.m_strIconPath = entry.m_strIconPath;
    record.m_tool = entry;
}
