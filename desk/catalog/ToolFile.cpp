#include "desk/catalog/ToolFile.h"

#include "desk/catalog/CatalogColumns.h"
#include "desk/catalog/CatalogPaths.h"

using namespace Qt::StringLiterals;

namespace {

void WriteCatalogEntry(ProfileFile& file, ToolFileKind kind, const QString& strKey,
                       const CGameTool& tool) {
    file.SetString(u"INFO"_s, strKey, tool.m_strInfo);
    file.SetString(u"TITLE"_s, strKey, tool.m_strTitle);
    file.SetString(u"EXENAME"_s, strKey, tool.m_strExeName);
    file.SetString(u"TYPE"_s, strKey, QString::number(tool.m_nType));
    file.SetString(u"TIME"_s, strKey, QString::number(tool.m_nTime));
    file.SetString(u"URL"_s, strKey, tool.m_strUrl);
    file.SetString(u"VERSION"_s, strKey, tool.m_strVersion);
    file.SetString(u"SCALE"_s, strKey, QString::number(tool.m_nScale));
    file.SetString(u"DIR"_s, strKey, tool.m_strDir);
    file.SetString(u"PNGURL"_s, strKey, tool.m_strPngUrl);
    // The id goes to the index section, the same one that holds SIZE, so its name depends on the
    // kind of file.
    file.SetString(ToolIndexSection(kind), strKey, QString::number(tool.m_nId));
    if (kind == ToolFileKind::GameTools)
        file.SetString(u"GAMEDIR"_s, strKey, tool.m_strGameDir);
    file.SetString(u"INSTALLED"_s, strKey, FlagText(tool.m_bInstalled));
}

// Entries here can come from different games, so each stores its own game id and game folder,
// which ReadToolFile() reads back for this kind alone.
void WriteMyEntry(ProfileFile& file, const QString& strKey, const CGameTool& tool) {
    file.SetString(u"TITLE"_s, strKey, tool.m_strTitle);
    file.SetString(u"TOOL"_s, strKey, QString::number(tool.m_nId));
    file.SetString(u"INFO"_s, strKey, tool.m_strInfo);
    file.SetString(u"EXENAME"_s, strKey, tool.m_strExeName);
    file.SetString(u"TYPE"_s, strKey, QString::number(tool.m_nType));
    file.SetString(u"TIME"_s, strKey, QString::number(tool.m_nTime));
    file.SetString(u"URL"_s, strKey, tool.m_strUrl);
    file.SetString(u"VERSION"_s, strKey, tool.m_strVersion);
    file.SetString(u"GAMEDIR"_s, strKey, tool.m_strGameDir);
    file.SetString(u"SCALE"_s, strKey, QString::number(tool.m_nScale));
    file.SetString(u"DIR"_s, strKey, tool.m_strDir);
    file.SetString(u"GAMEID"_s, strKey, QString::number(tool.m_nGameId));
    file.SetString(u"INSTALLED"_s, strKey, FlagText(tool.m_bInstalled));
}

} // namespace

QString ToolIndexSection(ToolFileKind kind) {
    return kind == ToolFileKind::NormalTools ? u"NormalTool"_s : u"TOOL"_s;
}

bool IsLoadableType(int nType) {
    // Both ends count: 187 and 192 load, 186 and 193 do not.
    return nType >= 187 && nType <= 192;
}

CGameToolList ReadToolFile(const ProfileFile& file, ToolFileKind kind, const QString& strAppDir) {
    CGameToolList tools;
    const QString strIndex = ToolIndexSection(kind);
    const int nSize = ReadNumber(file, strIndex, u"SIZE"_s);
    // Shared by every entry that shows them.
    const QString strLinkIcon = DefaultIconPath(strAppDir, DefaultIcon::Link);
    const QString strProgramIcon = DefaultIconPath(strAppDir, DefaultIcon::Program);
    const ProfileFile::SectionReader types = file.ReadSection(u"TYPE"_s);
    const ProfileFile::SectionReader ids = file.ReadSection(strIndex);
    const ProfileFile::SectionReader titles = file.ReadSection(u"TITLE"_s);
    const ProfileFile::SectionReader infos = file.ReadSection(u"INFO"_s);
    const ProfileFile::SectionReader exeNames = file.ReadSection(u"EXENAME"_s);
    const ProfileFile::SectionReader urls = file.ReadSection(u"URL"_s);
    const ProfileFile::SectionReader versions = file.ReadSection(u"VERSION"_s);
    const ProfileFile::SectionReader scales = file.ReadSection(u"SCALE"_s);
    const ProfileFile::SectionReader times = file.ReadSection(u"TIME"_s);
    const ProfileFile::SectionReader gameDirs = file.ReadSection(u"GAMEDIR"_s);
    const ProfileFile::SectionReader gameIds = file.ReadSection(u"GAMEID"_s);
    const ProfileFile::SectionReader pngUrls = file.ReadSection(u"PNGURL"_s);
    const ProfileFile::SectionReader installedFlags = file.ReadSection(u"INSTALLED"_s);
    for (int i = 1; i <= nSize; ++i) {
        const QString strKey = PositionKey(i);
        CGameTool tool;
        tool.m_nType = ReadNumber(types, strKey);
        if (!IsLoadableType(tool.m_nType))
            continue;
        tool.m_nId = ReadNumber(ids, strKey);
        tool.m_strTitle = ReadText(titles, strKey);
        tool.m_strInfo = ReadText(infos, strKey);
        tool.m_strExeName = ReadText(exeNames, strKey);
        tool.m_strUrl = ReadText(urls, strKey);
        tool.m_strVersion = ReadText(versions, strKey);
        tool.m_nScale = ReadNumber(scales, strKey);
        tool.m_nTime = ReadNumber(times, strKey);
        if (kind == ToolFileKind::MyList) {
            tool.m_strGameDir = ReadText(gameDirs, strKey);
            tool.m_nGameId = ReadNumber(gameIds, strKey);
        } else {
            tool.m_strPngUrl = ReadText(pngUrls, strKey);
        }
        tool.m_strDir = ToolFolderPath(strAppDir, tool.m_nId);
        tool.m_bInstalled = ReadNumber(installedFlags, strKey) != 0;
        if (tool.m_bInstalled)
            tool.m_strIconPath = InstalledToolIconPath(strAppDir, tool.m_nId, tool.m_nType);
        else
            tool.m_strIconPath = tool.m_nType >= 191 ? strProgramIcon : strLinkIcon;
        tools.append(std::move(tool));
    }
    return tools;
}

void WriteToolFile(ProfileFile& file, ToolFileKind kind, const CGameToolList& tools) {
    for (qsizetype i = 0; i < tools.size(); ++i) {
        // List indexes start at 0 and file positions at 1, so tools[0] is written at position 1.
        // If position 2 of 3 was left out on loading, the old third entry now becomes position 2.
        const QString strKey = PositionKey(i + 1);
        if (kind == ToolFileKind::MyList)
            WriteMyEntry(file, strKey, tools[i]);
        else
            WriteCatalogEntry(file, kind, strKey, tools[i]);
    }
    // SIZE is what bounds a later read. When five entries shrink to three, the keys of positions 4
    // and 5 remain, but SIZE 3 keeps the loops from reaching them.
    file.SetString(ToolIndexSection(kind), u"SIZE"_s, QString::number(tools.size()));
}

// The result counts positions in the file, including entries that ReadToolFile() leaves out, so it
// is not the list index plus one. With types 0, 187, 188 and ids 7, 7, 9, id 7 is found at
// position 2 although it is tools[0] once loaded.
int FindToolPosition(const ProfileFile& file, ToolFileKind kind, int nId) {
    const QString strIndex = ToolIndexSection(kind);
    const int nSize = ReadNumber(file, strIndex, u"SIZE"_s);
    for (int i = 1; i <= nSize; ++i) {
        const QString strKey = PositionKey(i);
        if (ReadNumber(file, strIndex, strKey) == nId &&
            IsLoadableType(ReadNumber(file, u"TYPE"_s, strKey)))
            return i;
    }
    return 0;
}
