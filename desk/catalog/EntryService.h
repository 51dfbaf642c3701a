#pragma once

#include "desk/catalog/CGameTool.h"

#include <QObject>
#include <QString>

#include <memory>

class CCatalog;

// Installing, uninstalling, a game's program path and the My list, as the views ask for them: each
// changes the catalog, writes its files and says what changed, so that the views follow.
class CEntryService : public QObject {
    Q_OBJECT

public:
    explicit CEntryService(std::shared_ptr<CCatalog> pCatalog, QObject* pParent = nullptr);

    const std::shared_ptr<CCatalog>& Catalog() const { return m_pCatalog; }

    // A downloaded tool is unpacked: the catalog's entry with its id becomes installed and shows
    // ToolIcon/<id>.png, in its catalog file and in the My list.
    void MarkInstalled(const CGameTool& record);
    // The entry nId of the game nGameId goes back to not installed with the default icon; a
    // "启动游戏" entry forgets the game's program path. LocalGameTool/<id> is emptied.
    void UninstallGameEntry(int nGameId, int nId);
    // The same for a general tool.
    void UninstallTool(int nId);

    // The program path of the entry's game: ReadProgramPath with the run's read length.
    QString ProgramPath(const CGameTool& entry) const;
    // Stores the path the user chose for the entry's game.
    void SetProgramPath(const CGameTool& entry, const QString& strPath);
    // Once a program path was chosen in the online view: the entry nId of the game nGameId takes
    // the game's icon, in memory and in the My list's record, no file is written.
    void TakeGameIcon(int nGameId, int nId);

    // The entry just run joins the My list when it belongs there (see MyListRecord).
    void AddRunEntryToMyList(const CGameTool& entry, const CGameToolList* pOpenEntries);
    void RemoveFromMyList(int nId);
    void ClearMyList();

signals:
    // The entry's record and icon changed. Its tiles follow in the view of its own list (the
    // online view for a game's entry, the general tools view for a tool) and in the My view; with
    // bFirstTileOnly only the first tile of each.
    void EntryChanged(const CGameTool& entry, bool bFirstTileOnly);
    // The My list changed as a whole: its view is built anew from it.
    void MyListChanged(const CGameToolList& myList);

private:
    // Copies the entry over the My list's record and sets that record's "INSTALLED".
    void UpdateMyListEntry(const CGameTool& entry, bool bInstalled);

    const std::shared_ptr<CCatalog> m_pCatalog;
    const QString m_strAppDir;
};
