#include "desk/catalog/CCatalog.h"
#include "desk/catalog/CatalogPaths.h"
#include "desk/catalog/ProgramPath.h"
#include "desk/catalog/view/CShowBox.h"
#include "desk/catalog/view/CShowView.h"
#include "desk/catalog/view/TileMenu.h"
#include "tests/desk/shell/EntriesFixture.h"

using namespace Qt::StringLiterals;

namespace {

class EntriesManageTest : public EntriesFixture {
protected:
    // Both installed tools, a link, the tool to download and game 1234's "启动游戏".
    void WriteFullMyList() const {
        // The order matters, since the tests address rows by position: 501 is 1, 401 is 3, 502 is
        // 4, 402 is 5 and the launch entry 123411 is 6.
        WriteMyList({{501, 187, "", "bin\\run.sh", 1},
                     {504, 189, "http://127.0.0.1:1/link/504"},
                     {401, 191, "", "run.sh", 1, 1234},
                     {502, 187, "http://127.0.0.1:1/p/502.zip", "run.sh", 0},
                     {402, 191, "http://127.0.0.1:1/p/402.zip", "run.sh", 0, 1234},
                     {123411, 191, "", "", 0, 1234}});
    }

    // The view whose tiles show the entry: the tools view, or the online view with game 1234 open.
    static CShowView* ViewOf(CJovraDlg& dlg, int nGameId) {
        // Game id 0 stands for a general tool.
        if (nGameId == 0)
            return dlg.m_pToolView;
        // Called just to open the game; no entry is wanted, so the id 0 and the returned tile are
        // of no interest.
        GameEntryTile(dlg, nGameId, 0);
        return dlg.m_pNetView;
    }

    // The tile's icon path and install flag, and that it loads its icon again.
    static void ExpectTile(const CShowBox* pTile, const QString& strIcon, bool bInstalled) {
        ASSERT_NE(pTile, nullptr);
        EXPECT_EQ(pTile->m_strIconPath, strIcon);
        EXPECT_EQ(pTile->m_tool.m_strIconPath, strIcon);
        EXPECT_EQ(pTile->m_tool.m_bInstalled, bInstalled);
        EXPECT_FALSE(pTile->m_icon.IsHeld());
    }

    static void Delete(CShowBox* pTile) {
        ASSERT_NE(pTile, nullptr);
        pTile->OnCommand(TILE_CMD_DELETE);
    }
};

struct CInstallCase {
    const char* pszName;
    int nGameId;
    int nId;
    const char* pszCatalog; // file and position of the entry's own keys
    int nPosition;
    int nMyPosition;
    bool bOwnIcon; // ToolIcon/<id>.png is there; without it the tile shows the default icon
};

const CInstallCase INSTALL_CASES[] = {
    {"general tool", 0, 502, "Normalcfg.dat", 2, 4, true},
    {"game tool without an icon of its own", 1234, 402, "GameTool/1234.dat", 2, 5, false},
};

TEST_F(EntriesManageTest, InstalledToolIsMarkedInBothFilesAndItsTilesThenStarts) {
    for (const CInstallCase& c : INSTALL_CASES) {
        SCOPED_TRACE(c.pszName);
        WriteFullMyList();
        if (c.bOwnIcon)
            Write(u"ToolIcon/%1.png"_s.arg(c.nId), "icon");
        auto pDlg = Open();
        CShowView* pView = ViewOf(*pDlg, c.nGameId);
        CGameTool downloaded; // as the download window holds it
        downloaded.m_nId = c.nId;
        downloaded.m_nGameId = c.nGameId;

        pDlg->OnToolInstalled(downloaded);

        const QString strIcon = c.bOwnIcon ? ToolIconPath(m_strAppDir, c.nId)
                                           : DefaultIconPath(m_strAppDir, DefaultIcon::Program);
        ExpectTile(ToolTile(pView, c.nId), strIcon, true);
        ExpectTile(ToolTile(pDlg->m_pMyView, c.nId), strIcon, true);
        const QString strKey = QString::number(c.nPosition);
        EXPECT_EQ(StoredValue(QString::fromUtf8(c.pszCatalog), u"INSTALLED"_s, strKey), u"1"_s);
        EXPECT_EQ(StoredValue(u"Usedcfg.dat"_s, u"INSTALLED"_s, QString::number(c.nMyPosition)),
                  u"1"_s);
        EXPECT_EQ(StoredValue(u"Usedcfg.dat"_s, u"TOOL"_s, QString::number(c.nMyPosition)),
                  QString::number(c.nId));

        const QString strProgram = u"LocalGameTool/%1/run.sh"_s.arg(c.nId);
        WriteRecorder(strProgram);
        const int nStartsBefore = int(Started().size());
        Run(ToolTile(pView, c.nId));
        ASSERT_TRUE(WaitForStarts(nStartsBefore + 1));
        EXPECT_EQ(Started().mid(nStartsBefore), QStringList{StartLine(strProgram)});
        EXPECT_TRUE(m_downloads.isEmpty());
    }
}

TEST_F(EntriesManageTest, DeletingFromTheMyViewRemovesOnlyTheMyEntry) {
    WriteFullMyList();
    auto pDlg = Open();
    Delete(ToolTile(pDlg->m_pMyView, 501));

    QList<int> ids;
    for (const CShowBox* pTile : pDlg->m_pMyView->ToolTiles())
        ids.append(pTile->m_nId);
    // The remaining entries keep their order, and 501 is gone from tiles, memory and file alike.
    EXPECT_EQ(ids, (QList<int>{504, 401, 502, 402, 123411}));
    EXPECT_EQ(pDlg->Catalog()->MyList().size(), 5);
    EXPECT_EQ(StoredValue(u"Usedcfg.dat"_s, u"TOOL"_s, u"SIZE"_s), u"5"_s);
    // The tool itself stays installed: its flag in its own catalog, its tile in the tools view and
    // its program are untouched.
    EXPECT_EQ(StoredValue(u"Normalcfg.dat"_s, u"INSTALLED"_s, u"1"_s), u"1"_s);
    EXPECT_TRUE(ToolTile(pDlg->m_pToolView, 501)->m_tool.m_bInstalled);
    EXPECT_TRUE(QFile::exists(m_strAppDir + u"LocalGameTool/501/bin/run.sh"_s));
}

TEST_F(EntriesManageTest, UninstallingResetsIconFilesAndFolder) {
    const struct {
        const char* pszName;
        int nGameId;
        int nId;
        const char* pszCatalog;
        int nPosition;
        int nMyPosition;
    } cases[] = {
        {"general tool from the tools view", 0, 501, "Normalcfg.dat", 1, 1},
        {"game tool from the online view", 1234, 401, "GameTool/1234.dat", 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteFullMyList();
        // A file the catalog knows nothing about, to show that uninstalling clears everything in
        // the folder and not just the program.
        Write(u"LocalGameTool/%1/save.dat"_s.arg(c.nId), "saved");
        auto pDlg = Open();
        CShowView* pView = ViewOf(*pDlg, c.nGameId);

        Delete(ToolTile(pView, c.nId));

        const QString strDefault = DefaultIconPath(m_strAppDir, DefaultIcon::Program);
        ExpectTile(ToolTile(pView, c.nId), strDefault, false);
        ExpectTile(ToolTile(pDlg->m_pMyView, c.nId), strDefault, false);
        EXPECT_EQ(StoredValue(QString::fromUtf8(c.pszCatalog), u"INSTALLED"_s,
                              QString::number(c.nPosition)),
                  u"0"_s);
        EXPECT_EQ(StoredValue(u"Usedcfg.dat"_s, u"INSTALLED"_s, QString::number(c.nMyPosition)),
                  u"0"_s);
        // Unlike deleting from the My view, uninstalling keeps the entry in the list and merely
        // resets its flag and icon.
        EXPECT_EQ(pDlg->Catalog()->MyList().size(), 6);
        const QDir folder(m_strAppDir + u"LocalGameTool/%1"_s.arg(c.nId));
        // The folder itself remains. Hidden entries are counted too, as a plain isEmpty() would
        // overlook them, and for 501 the "bin" subfolder must be gone.
        EXPECT_TRUE(folder.exists());
        EXPECT_TRUE(folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST_F(EntriesManageTest, DeletingTheLaunchEntryClearsTheProgramPath) {
    WriteFullMyList();
    // Stored before the window opens, so that the launch entry begins with the game's icon.
    ASSERT_TRUE(WriteProgramPath(m_strAppDir, 1234, m_strAppDir + u"games/star.sh"_s));
    auto pDlg = Open();
    CShowView* pView = ViewOf(*pDlg, 1234);
    // Without this starting point, finding the default icon after the delete would prove nothing.
    ASSERT_EQ(ToolTile(pView, 123411)->m_strIconPath, GameIconPath(m_strAppDir, 1234));

    Delete(ToolTile(pView, 123411));

    // Empty rather than "<missing>": the key stays in the file with its value cleared.
    EXPECT_EQ(StoredValue(u"gamecfg.dat"_s, u"GAMEDIR"_s, u"1234"_s), QString());
    const QString strDefault = DefaultIconPath(m_strAppDir, DefaultIcon::Program);
    ExpectTile(ToolTile(pView, 123411), strDefault, false);
    ExpectTile(ToolTile(pDlg->m_pMyView, 123411), strDefault, false);
    // Key 6 is the launch entry's row in the My list.
    EXPECT_EQ(StoredValue(u"Usedcfg.dat"_s, u"INSTALLED"_s, u"6"_s), u"0"_s);
    // The fixed entries live in memory only; the tool file holds what it held.
    EXPECT_EQ(pDlg->Catalog()->FindNetGame(1234)->m_pGameTools->size(), 3);
    EXPECT_EQ(StoredValue(u"GameTool/1234.dat"_s, u"TOOL"_s, u"SIZE"_s), u"3"_s);
}

TEST_F(EntriesManageTest, ChosenProgramPathGivesTheGameIconInTheOnlineViewOnly) {
    WriteFullMyList();
    WriteRecorder(u"games/star.sh"_s);
    auto pDlg = Open();
    CShowView* pView = ViewOf(*pDlg, 1234);
    const QString strDefault = DefaultIconPath(m_strAppDir, DefaultIcon::Program);
    // No path has been chosen yet, so the entry begins with the default icon, and the steps below
    // can show which one changes it.
    ASSERT_EQ(ToolTile(pView, 123411)->m_strIconPath, strDefault);
    // Taken before either command, to show at the end that the file was not written at all.
    const QByteArray baMyList = FileBytes(u"Usedcfg.dat"_s);

    // From the My view the path is stored, and nothing else changes.
    m_prompts.QueueFileName(m_strAppDir + u"games/star.sh"_s);
    ToolTile(pDlg->m_pMyView, 123411)->OnCommand(TILE_CMD_SET_PROGRAM);
    EXPECT_EQ(ReadProgramPath(m_strAppDir, 1234, QString()), m_strAppDir + u"games/star.sh"_s);
    EXPECT_EQ(ToolTile(pView, 123411)->m_strIconPath, strDefault);

    // The same path is chosen again, so the one difference from the step above is the view the
    // command comes from.
    m_prompts.QueueFileName(m_strAppDir + u"games/star.sh"_s);
    ToolTile(pView, 123411)->OnCommand(TILE_CMD_SET_PROGRAM);
    const CShowBox* pNetTile = ToolTile(pView, 123411);
    // The flag stays false: choosing a path changes the icon but does not mark the entry as
    // installed.
    ExpectTile(pNetTile, GameIconPath(m_strAppDir, 1234), false);
    EXPECT_EQ(ToolTile(pDlg->m_pMyView, 123411)->m_tool, pNetTile->m_tool);
    // Index 5 counts from 0 and is the sixth row, the launch entry. The list in memory and the My
    // tile take over the changed tool, while the file keeps its old bytes.
    EXPECT_EQ(pDlg->Catalog()->MyList().value(5), pNetTile->m_tool);
    EXPECT_EQ(FileBytes(u"Usedcfg.dat"_s), baMyList);
}

} // namespace
