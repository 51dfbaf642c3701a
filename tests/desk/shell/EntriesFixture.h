#pragma once

#include "desk/catalog/CGameTool.h"
#include "desk/shell/JovraDlg.h"
#include "tests/desk/shell/UrlCatcher.h"
#include "tests/support/ReportCaptureServer.h"
#include "tests/support/ScriptedUserPrompts.h"
#include "tests/support/SettingsFixture.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class CShowBox;

// One row of a tool catalog file.
struct CToolRow {
    int nId;
    int nType;
    const char* pszUrl = "";
    const char* pszExeName = "";
    int nInstalled = 0;
    int nGameId = 0; // written for the My list only
};

// A web popup the main window asked for.
struct COpenedPopup {
    int nType;
    QString strTitle;
    QString strUrl;
    quint32 nEntryId;
    QPointer<QObject> pOwner; // told when the popup closes
};

// A program directory with two games, 1234 and 12345 (whose fixed entries lie above 1000000), tools
// of game 1234, general tools, and recorders for everything a run may start: programs are scripts
// that log themselves, web addresses go to a catcher, popups and downloads to lists. Reports go to
// a capture server of the test's own.
class EntriesFixture : public CSettingsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<CJovraDlg> Open();

    void Write(const QString& strRelative, const QByteArray& baText) const;
    void WriteMyList(std::initializer_list<CToolRow> rows) const;
    // An executable script that logs its path and working folder when started.
    void WriteRecorder(const QString& strRelative) const;
    void SetAutomin(bool bOn) const;

    // The tile with the id among the view's tool tiles; none when missing.
    static CShowBox* ToolTile(CShowView* pView, int nId);
    // Opens the game in the online view as a double-click does, then finds its entry's tile.
    static CShowBox* GameEntryTile(CJovraDlg& dlg, int nGameId, int nId);
    static void Run(CShowBox* pTile);

    // "program|working folder" of every recorded start so far.
    QStringList Started() const;
    // Waits for n starts to be recorded.
    bool WaitForStarts(int nCount) const;
    // Starts a sentinel after whatever the test did, waits for it and then expects it alone: a
    // program the test started by mistake would have been recorded by then.
    void ExpectNothingStarted() const;
    QString StartLine(const QString& strRelative) const;

    QByteArray FileBytes(const QString& strRelative) const;
    QString StoredValue(const QString& strRelative, const QString& strSection,
                        const QString& strKey) const;

    ScriptedUserPrompts m_prompts;
    QString m_strWineProgram; // the desktop's [wine] program
    CUrlCatcher m_urls;
    QList<COpenedPopup> m_popups;
    QList<int> m_downloads;
    // The feedback dialog of the windows Open makes; empty: none opens.
    std::function<QString(QWidget* pOwner, UserPrompts& prompts)> m_fnAskFeedback;
    ReportCaptureServer m_reportServer{ReportCaptureServer::Script{{"OK"}}};
};

QByteArray ToolCatalogText(const char* pszIndex, std::initializer_list<CToolRow> rows);
