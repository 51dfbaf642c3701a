#pragma once

#include "desk/catalog/CGameTool.h"

#include <QString>
#include <QTemporaryDir>

// The catalog the goals are stated for: 500 games with 30 tools each, general tools and "my" list.
constexpr int GAMES = 500;
constexpr int TOOLS_PER_GAME = 30;
constexpr int GENERAL_TOOLS = 1000;
constexpr int MY_ENTRIES = 200;
constexpr int FIRST_GAME = 1000;

CGameTool MakeGameTool(int nId, int nGameId, int nTime);

// Written once through the catalog itself into a temporary program directory.
class BenchCatalog {
public:
    BenchCatalog();

    QString AppDir() const { return m_dir.path() + u'/'; }

private:
    QTemporaryDir m_dir;
};
