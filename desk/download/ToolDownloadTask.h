#pragma once

#include "common/net/HttpDownload.h"
#include "desk/catalog/CGameTool.h"
#include "desk/download/DownloadFigures.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class UserPrompts;

struct CToolDownloadSetup {
    QString m_strAppDir;                           // ends with "/"
    QString m_strCodePage = QStringLiteral("GBK"); // of the package's entry names
    UserPrompts* m_pPrompts = nullptr;
    QPointer<QObject> m_pOwner;  // told WM_DESK_DOWNLOADED once the tool is unpacked
    QPointer<QObject> m_pWindow; // the download window: WM_DESK_DOWNLOADEND, the message box
    HttpDownload::Options m_downloadOptions;
};

// One tool download: the package into ToolDownload/<id>.zip, unpacked into LocalGameTool/<id>,
// the owner told, the tool's program started and the window asked to close. A failure ends it
// with Failure() saying what failed; nothing is reported and the window stays for the user to
// read it. The window and the worker share it; it stays whole until both have let go, so a worker
// that was cancelled never needs the window.
class CToolDownloadTask {
public:
    CToolDownloadTask(const CGameTool& tool, CToolDownloadSetup setup);
    CToolDownloadTask(const CToolDownloadTask&) = delete;
    CToolDownloadTask& operator=(const CToolDownloadTask&) = delete;

    // The whole download; blocks. Runs once, on the worker thread.
    void DownloadWorker();

    // Any thread: the transfer stops at once, and nothing is unpacked, reported or started after.
    void Cancel();
    bool IsCancelled() const { return m_bCancelled.load(); }
    // True once DownloadWorker() has returned.
    bool IsFinished() const { return m_bFinished.load(); }

    CDownloadFigures Figures() const;
    // What failed, in words for the user; empty unless the download failed. Set before
    // IsFinished() turns true.
    QString Failure() const;
    // The record handed to the owner with WM_DESK_DOWNLOADED.
    const CGameTool& Tool() const { return m_tool; }

private:
    bool DownloadPackage(const QString& strPackage);
    void InstallPackage(const QString& strPackage);
    void SetFigures(const CDownloadFigures& figures);
    void SetFailure(const QString& strFailure);

    const CGameTool m_tool;
    const CToolDownloadSetup m_setup;
    HttpDownload m_download;
    std::atomic<bool> m_bCancelled{false};
    std::atomic<bool> m_bFinished{false};
    mutable std::mutex m_mutex; // guards m_figures and m_strFailure
    CDownloadFigures m_figures;
    QString m_strFailure;
};

// Runs pTask->DownloadWorker() on a thread of its own, which holds the task until it ends and is
// never waited for. False when no thread could be started.
bool StartDownloadWorker(const std::shared_ptr<CToolDownloadTask>& pTask);
