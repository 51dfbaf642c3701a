#include "desk/catalog/PendingSaves.h"

#include "common/ini/ProfileFile.h"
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
    if (!m_optStamp || quint32(*m_optStamp) < quint32(nTime))
        m_optStamp = nTime;
}

bool CPendingSaves::Write() {
    bool bAllWritten = true;
    if (m_pNetGames) {
        if (WriteGameCfg())
            m_pNetGames.reset();
        else
            bAllWritten = false;
    }
    for (auto it = m_toolCatalogs.begin(); it != m_toolCatalogs.end();) {
        if (WriteToolCfg(it->first, it->second ? *it->second : CGameToolList())) {
            it = m_toolCatalogs.erase(it);
        } else {
            bAllWritten = false;
            ++it;
        }
    }
    if (m_pMyList) {
        if (WriteUsedCfg()) {
            m_pMyList.reset();
            m_optMyListTime.reset();
        } else {
            bAllWritten = false;
        }
    }
    if (!bAllWritten)
        return false;
    if (m_optStamp) {
        if (!RaiseStoredLastTime(m_strAppDir, *m_optStamp))
            return false;
        m_optStamp.reset();
    }
    return true;
}

bool CPendingSaves::WriteGameCfg() {
    return ProfileFile::Edit(GameCfgPath(m_strAppDir),
                             [this](ProfileFile& file) { WriteNetGames(file, *m_pNetGames); });
}

bool CPendingSaves::WriteToolCfg(int nGameId, const CGameToolList& tools) {
    if (nGameId == 0) {
        return ProfileFile::Edit(NormalCfgPath(m_strAppDir), [&tools](ProfileFile& file) {
            WriteToolFile(file, ToolFileKind::NormalTools, tools);
        });
    }
    const QString strPath = GameToolPath(m_strAppDir, nGameId);
    // The installation makes the folder; without it no game's tools could be stored.
    QDir().mkpath(QFileInfo(strPath).path());
    return ProfileFile::Edit(strPath, [&tools](ProfileFile& file) {
        WriteToolFile(file, ToolFileKind::GameTools, tools);
    });
}

bool CPendingSaves::WriteUsedCfg() {
    return ProfileFile::Edit(UsedCfgPath(m_strAppDir), [this](ProfileFile& file) {
        if (m_optMyListTime)
            file.SetString(u"TOOL"_s, u"TIME"_s, QString::number(*m_optMyListTime));
        WriteToolFile(file, ToolFileKind::MyList, *m_pMyList);
    });
}

void CPendingSaves::HoldStamp() {
    m_bStampHeld = true;
    m_optStamp.reset();
}

void CPendingSaves::DropNetGames() {
    bool bDropped = m_pNetGames != nullptr;
    m_pNetGames.reset();
    for (auto it = m_toolCatalogs.begin(); it != m_toolCatalogs.end();) {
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
