#pragma once

#include "desk/catalog/CGameTool.h"
#include "tests/support/ProgramDir.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <span>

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
void ExpectValues(const ProgramDir& dir, const QString& strRelative,
                  std::span<const ProfileRow> rows);

// A tool record as synchronisation builds one.
CGameTool MakeTool(int nId, int nType = 187, int nTime = 0);

void PrintTo(const QString& str, std::ostream* pOut);
void PrintTo(const QByteArray& ba, std::ostream* pOut);
void PrintTo(const CGameTool& tool, std::ostream* pOut);
