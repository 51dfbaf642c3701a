/*
 * Decides whether an entry that was run joins the My list and with which record. The refusals come
 * first, then the general tools are searched before the open game's entries, so a general tool
 * wins when both have the id.
 */
#include "desk/catalog/MyListRecord.h"

#include "desk/catalog/CCatalog.h"

#include <algorithm>

namespace {

// The bound the My list applies here; its loader uses 100000 for the same entries.
constexpr int FIXED_ENTRY_BOUND = 1000000;

const CGameTool* FindById(const CGameToolList& list, int nId) {
    const auto it = std::find_if(list.cbegin(), list.cend(),
                                 [nId](const CGameTool& entry) { return entry.m_nId == nId; });
    return it == list.cend() ? nullptr : &*it;
}

} // namespace

std::optional<CGameTool> MyListRecord(const CCatalog& catalog, const CGameToolList* pOpenEntries,
                                      int nId) {
    // Game 10000's download entry, 1000022, is refused; game 9999's, 999922, is below the bound
    // and goes on to the lookups.
    if (nId > FIXED_ENTRY_BOUND && nId % 100 == 22)
        return std::nullopt;
    if (FindById(catalog.MyList(), nId))
        return std::nullopt;
    // Kept in a local because pFound points into it until the record is copied; a temporary would
    // be gone by then.
    const CGameToolList tools = catalog.Tools();
    const CGameTool* pFound = FindById(tools, nId);
    if (!pFound && pOpenEntries)
        pFound = FindById(*pOpenEntries, nId);
    if (!pFound)
        return std::nullopt;
    CGameTool record = *pFound;
    // If the game is no longer in the catalog, the record keeps the entry's own title.
    if (nId > FIXED_ENTRY_BOUND && nId % 100 == 11) {
        if (const std::optional<CNetGame> game = catalog.FindNetGame(record.m_nGameId))
            record.m_strTitle = game->m_strTitle;
    }
    return record;
}
