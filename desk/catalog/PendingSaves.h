#pragma once

#include "common/ini/ProfileFileSet.h"
#include "desk/catalog/CGameTool.h"
#include "desk/catalog/CNetGame.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// Catalog files changed in memory and not yet written, and the newest stamp those changes carry.
// "lasttime" is raised only once every pending file is on disk: after a crash or a failed write
// it still lies behind every change that was lost, so the server sends those records again.
class CPendingSaves {
public:
    explicit CPendingSaves(const QString& strAppDir);

    // Each names the list to write; marking a file again replaces the list.
    void MarkNetGames(std::shared_ptr<const CNetGameList> pGames);
    void MarkToolCatalog(int nGameId, std::shared_ptr<const CGameToolList> pTools); // 0: general
    void MarkMyList(std::shared_ptr<const CGameToolList> pEntries);
    // The key "TIME" of section "TOOL" that the next save of Usedcfg.dat writes first.
    void MarkMyListTime(int nTime);
    void AddStamp(int nTime);

    // Writes each pending file once, then the stamp. A file that fails stays pending, and so does
    // the stamp; the next Write tries again.
    bool Write();

    // A load replaces these lists; what is still pending of them is lost. The lists of games and
    // general tools hold server records, so from then on this run never raises "lasttime".
    void DropNetGames();
    void DropTools();
    void DropMyList();

private:
    // Drops what was saved; the edits are in the order Write() made them.
    bool ForgetWritten(std::vector<ProfileEdit>& edits);
    ProfileEdit ToolCfgEdit(int nGameId, std::shared_ptr<const CGameToolList> pTools);
    void WriteUsedCfg(ProfileFile& file) const;
    void HoldStamp();

    QString m_strAppDir;
    std::shared_ptr<const CNetGameList> m_pNetGames;
    std::map<int, std::shared_ptr<const CGameToolList>> m_toolCatalogs;
    std::shared_ptr<const CGameToolList> m_pMyList;
    std::optional<int> m_optMyListTime;
    std::optional<int> m_optStamp;
    bool m_bStampHeld = false;
};
