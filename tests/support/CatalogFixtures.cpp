/*
 * Builds catalog text and tool records for tests and compares stored profile values with expected
 * ones. The text builder and the record builder both title a tool "T" plus its id, so entries made
 * either way agree on it. The printers are overloads that gtest finds when it reports a failed
 * comparison.
 */
#include "tests/support/CatalogFixtures.h"

#include "common/ini/ProfileFile.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void ExpectValues(const ProgramDir& dir, const QString& strRelative,
                  std::span<const ProfileRow> rows) {
    // The file is opened once for the whole table. EXPECT_EQ lets the loop go on after a mismatch,
    // so one run reports every wrong row by section and key.
    const ProfileFile file(dir.FilePath(strRelative));
    for (const ProfileRow& row : rows) {
        EXPECT_EQ(file.GetString(QLatin1String(row.pszSection), QLatin1String(row.pszKey),
                                 u"<missing>"_s, 1000),
                  row.strValue)
            << row.pszSection << "/" << row.pszKey;
    }
}

QByteArray ToolFileText(const char* pszIndex, std::initializer_list<ToolRow> rows) {
    QByteArray baIndex =
        QByteArray("[") + pszIndex + "]\nSIZE=" + QByteArray::number(rows.size()) + "\n";
    QByteArray baTitle = "[TITLE]\n";
    QByteArray baType = "[TYPE]\n";
    QByteArray baInstalled = "[INSTALLED]\n";
    int nPosition = 0;
    for (const ToolRow& row : rows) {
        // Keys are positions counted from 1, shared by all four sections: rows with ids 7 and 9
        // give SIZE=2, then 1=7 and 2=9 in the index and 1=T7 and 2=T9 under TITLE.
        const QByteArray baKey = QByteArray::number(++nPosition) + '=';
        baIndex += baKey + QByteArray::number(row.nId) + '\n';
        baTitle += baKey + 'T' + QByteArray::number(row.nId) + '\n';
        baType += baKey + QByteArray::number(row.nType) + '\n';
        baInstalled += baKey + QByteArray::number(row.nInstalled) + '\n';
    }
    return baIndex + baTitle + baType + baInstalled;
}

CGameTool MakeTool(int nId, int nType, int nTime) {
    CGameTool tool;
    tool.m_nId = nId;
    tool.m_nType = nType;
    tool.m_nTime = nTime;
    tool.m_strTitle = u"T%1"_s.arg(nId);
    return tool;
}

void PrintTo(const QString& str, std::ostream* pOut) {
    *pOut << '"' << str.toStdString() << '"';
}

void PrintTo(const QByteArray& ba, std::ostream* pOut) {
    *pOut << '"' << ba.toStdString() << '"';
}

void PrintTo(const CGameTool& tool, std::ostream* pOut) {
    *pOut << "{id " << tool.m_nId << ", type " << tool.m_nType << ", "
          << tool.m_strTitle.toStdString() << "}";
}
