#include "server/catalog/CatalogRecords.h"

const CatalogGame* CatalogSnapshot::FindGame(int nId) const {
    for (const CatalogGame& game : games) {
        if (game.nId == nId)
            return &game;
    }
    return nullptr;
}

const CatalogTool* CatalogSnapshot::FindTool(int nId) const {
    for (const CatalogTool& tool : tools) {
        if (tool.nId == nId)
            return &tool;
    }
    return nullptr;
}
