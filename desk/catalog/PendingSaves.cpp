/*
 * Collects changed catalog lists and writes them out in one pass. Marking only stores a shared
 * pointer; Write() turns each stored list into an edit, ForgetWritten() runs the edits and clears
 * the lists that reached the disk, and the stamp goes out last, once no edit has failed. Because
 * failed lists stay stored, calling Write() again repeats just those. The Drop methods discard
 * stored lists, and losing server records this way also blocks the stamp.
 */
#include "desk/catalog/PendingSaves.h"

#include "common/ini/ProfileFileSet.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/LastTime.h"
#include "desk/catalog/NetGameFile.h"
#include "desk/catalog/ToolFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

CPendingSaves::CPendingSaves(const QString& strAppDir) : m_strAppDir(strAppDir) {}

void CPendingSaves::MarkNetGames(std::shared_ptr<const CNetGameList> pGames) {
    m_pNetGames = std::move(pGames);
}

void CPendingSaves::MarkToolCatalog(int nGameId, std::shared_ptr<const CGameToolList> pTools) {
    m_toolCatalogs[nGameId] = std::move(pTools);
}

void CPendingSaves::MarkMyList(std::shared_ptr<const CGameToolList> pEntries) {
    m_pMyList = std::move(pEntries);
}

void CPendingSaves::MarkMyListTime(int nTime) {
    m_optMyListTime = nTime;
}

void CPendingSaves::AddStamp(int nTime) {
    if (m_bStampHeld)
        return;
    // Compared unsigned, so a stamp past 2147483647, which is negative as an int, still counts as
    // later: -1 compares as 4294967295 and replaces 5.
    if (!m_optStamp || quint32(*m_optStamp) < quint32(nTime))
        m_optStamp = nTime;
}

bool CPendingSaves::Write() {
    // Written together: one flush for every file, then the stamp.
    std::vector<ProfileEdit> edits;
    if (m_pNetGames) {
        // This edit reads m_pNetGames through the captured object, so the member has to stay set
        // until EditProfileFiles() has run.
        edits.push_back({GameCfgPath(m_strAppDir),
                         [this](ProfileFile& file) { WriteNetGames(file, *m_pNetGames); }});
    }
    for (const auto& [nGameId, pTools] : m_toolCatalogs)
        edits.push_back(ToolCfgEdit(nGameId, pTools));
    if (m_pMyList)
        edits.push_back(
            {UsedCfgPath(m_strAppDir), [this](ProfileFile& file) { WriteUsedCfg(file); }});
    if (!edits.empty() && !ForgetWritten(edits))
        return false;
    if (m_optStamp) {
        if (!RaiseStoredLastTime(m_strAppDir, *m_optStamp))
            return false;
        m_optStamp.reset();
    }
    return true;
}

bool CPendingSaves::ForgetWritten(std::vector<ProfileEdit>& edits) {
    const bool bAllWritten = EditProfileFiles(edits);
    auto itEdit = edits.begin();
    // Steps past an edit only if Write() made one for the games; otherwise the iterator would be
    // one off for the lists that follow.
    if (m_pNetGames && (itEdit++)->m_bSaved)
        m_pNetGames.reset();
    for (auto it = m_toolCatalogs.begin(); it != m_toolCatalogs.end();)
        it = (itEdit++)->m_bSaved ? m_toolCatalogs.erase(it) : std::next(it);
    if (m_pMyList && itEdit->m_bSaved) {
        m_pMyList.reset();
        // The time goes with the list: marked alone it makes no edit and waits for the next list.
        m_optMyListTime.reset();
    }
    return bAllWritten;
}

ProfileEdit CPendingSaves::ToolCfgEdit(int nGameId, std::shared_ptr<const CGameToolList> pTools) {
    // A null list is written as an empty one, which sets the file's SIZE to 0.
    if (!pTools)
        pTools = std::make_shared<const CGameToolList>();
    if (nGameId == 0) {
        return {NormalCfgPath(m_strAppDir), [pTools](ProfileFile& file) {
                    WriteToolFile(file, ToolFileKind::NormalTools, *pTools);
                }};
    }
    const QString strPath = GameToolPath(m_strAppDir, nGameId);
    // The installation makes the folder; without it no game's tools could be stored.
    QDir().mkpath(QFileInfo(strPath).path());
    return {strPath,
            [pTools](ProfileFile& file) { WriteToolFile(file, ToolFileKind::GameTools, *pTools); }};
}

void CPendingSaves::WriteUsedCfg(ProfileFile& file) const {
    if (m_optMyListTime)
        file.SetString(u"TOOL"_s, u"TIME"_s, QString::number(*m_optMyListTime));
    WriteToolFile(file, ToolFileKind::MyList, *m_pMyList);
}

void CPendingSaves::HoldStamp() {
    m_bStampHeld = true;
    m_optStamp.reset();
}

void CPendingSaves::DropNetGames() {
    bool bDropped = m_pNetGames != nullptr;
    m_pNetGames.reset();
    for (auto it = m_toolCatalogs.begin(); it != m_toolCatalogs.end();) {
        // Key 0 is the general tools, which DropTools() handles.
        if (it->first != 0) {
            it = m_toolCatalogs.erase(it);
            bDropped = true;
        } else {
            ++it;
        }
    }
    if (bDropped)
        HoldStamp();
}

void CPendingSaves::DropTools() {
    if (m_toolCatalogs.erase(0) != 0)
        HoldStamp();
}

void CPendingSaves::DropMyList() {
    m_pMyList.reset();
    m_optMyListTime.reset();
}
