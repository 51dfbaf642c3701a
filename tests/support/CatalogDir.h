#pragma once

#include "desk/catalog/CGameTool.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <ostream>
#include <span>

// A program directory of its own for one test, with the catalog's folders and helpers to write
// catalog files by hand and read back what the catalog wrote.
class CatalogDir {
public:
    CatalogDir();

    QString AppDir() const { return m_dir.path() + u'/'; }
    QString Path(const QString& strRelative) const { return AppDir() + strRelative; }

    void Write(const QString& strRelative, const QByteArray& baText) const;
    QByteArray Read(const QString& strRelative) const;
    void AddGameIcon(int nGameId) const;

    // The stored value, or "<missing>".
    QString Value(const QString& strRelative, const QString& strSection,
                  const QString& strKey) const;

private:
    QTemporaryDir m_dir;
};

// Text of a tool catalog file with the given index section; each entry is (id, type, installed)
// and gets a title "T<id>".
struct ToolRow {
    int nId;
    int nType;
    int nInstalled = 0;
};
QByteArray ToolFileText(const char* pszIndex, std::initializer_list<ToolRow> rows);

// One stored value a test expects.
struct ProfileRow {
    const char* pszSection;
    const char* pszKey;
    QString strValue;
};
void ExpectValues(const CatalogDir& dir, const QString& strRelative,
                  std::span<const ProfileRow> rows);

// A tool record as synchronisation builds one.
CGameTool MakeTool(int nId, int nType = 187, int nTime = 0);

void PrintTo(const QString& str, std::ostream* pOut);
void PrintTo(const QByteArray& ba, std::ostream* pOut);
void PrintTo(const CGameTool& tool, std::ostream* pOut);
