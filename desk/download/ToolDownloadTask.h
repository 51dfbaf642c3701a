#pragma once

#include "common/net/HttpDownload.h"
#include "common/task/Task.h"
#include "desk/catalog/CGameTool.h"
#include "desk/launch/ProgramLaunch.h"

#include <QPointer>
#include <QString>

class UserPrompts;

struct CToolDownloadSetup {
    QString m_strAppDir;                           // ends with "/"
    QString m_strCodePage = QStringLiteral("GBK"); // of the package's entry names
    UserPrompts* m_pPrompts = nullptr;
    QPointer<QObject> m_pWindow; // the download window, over which a message box shows
    HttpDownload::Options m_downloadOptions;
    // The publisher's minisign public key line; empty: packages install unsigned and no
    // signature is asked for.
    QString m_strPackageKey;
    // How the tool's program starts once installed.
    CLaunchSettings m_launch;
};

// One tool download: the package into ToolDownload/<id>.zip (resuming what an interrupted one
// kept in <id>.zip.part), its signature checked when a package
// key is set, unpacked in place of LocalGameTool/<id>, ToolInstalled() told, the tool's program
// started. Its progress counts bytes. It finishes Ok once the program was started or the user told
// it could not be; a failure says in its text what failed, LocalGameTool/<id> is then as it was,
// and nothing is reported or started. Cancelled, it installs, reports and starts nothing, and its
// worker never needs the window.
class CToolDownloadTask : public CTask {
    Q_OBJECT

public:
    CToolDownloadTask(const CGameTool& tool, CToolDownloadSetup setup, QObject* pParent = nullptr);

    // The whole download on a worker thread of its own.
    bool Start();
    const CGameTool& Tool() const { return m_tool; }

signals:
    // The package's body starts arriving: nHeld of its nTotal bytes were kept from an interrupted
    // download (0 when it starts from the beginning); progress counts them. nTotal is -1 while
    // unknown.
    void TransferStarted(qint64 nHeld, qint64 nTotal);
    // The tool is unpacked; its program starts once this was handled.
    void ToolInstalled(const CGameTool& tool);

private:
    const CGameTool m_tool;
    const CToolDownloadSetup m_setup;
};
