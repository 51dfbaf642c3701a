#pragma once

#include "common/net/HttpDownload.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

class QThread;
class UserPrompts;

struct CUpdateContext {
    QString m_strProgramDir; // ends with "/"
    UserPrompts* m_pPrompts = nullptr;
    HttpDownload::Options m_downloadOptions;
    QString m_strCodePage = QStringLiteral("GBK"); // of the package's entry names
    // Before and after the new desktop is started.
    std::chrono::milliseconds m_restartPause{1000};
};

// The update of the installation in the program directory, as update.ini describes it: download
// the client package, unpack it over the installation, record the new version and start the new
// desktop. Whoever watches it sees its status texts, the download's progress and, when it has
// finished, its request to close the window; a failure leaves the last status standing.
class CUpdateTask : public QObject {
    Q_OBJECT

public:
    explicit CUpdateTask(CUpdateContext context, QObject* pParent = nullptr);
    // Stop().
    ~CUpdateTask() override;

    // On a worker thread of its own: ends the desktop running from the program directory, then
    // RunUpdate(). False when no thread could be started.
    bool Start();
    // Any thread: a download stops at once, a pause ends, and nothing after it runs. Unpacking
    // that has begun finishes.
    void Cancel();
    bool IsCancelled() const { return m_bCancelled.load(); }
    // On the UI thread: Cancel() and wait for the worker. Events are handled meanwhile, so that a
    // message box the worker waits for cannot hold the UI thread.
    void Stop();

    // Blocks until the update has ended.
    void RunUpdate();
    // Downloads the package at strUrl into the program directory; true when it arrived whole.
    bool DownloadClientPackage(const QString& strUrl);

signals:
    void StatusChanged(const QString& strText);
    void ProgressChanged(int nPercent);
    void CloseRequested();

private:
    void SetStatus(const QString& strText);
    void SetProgress(int nPercent);
    // False when cancelled before the time was up.
    bool Pause();
    void StartClient(const QString& strPath);

    const CUpdateContext m_context;
    HttpDownload m_download;
    QString m_strPackageName;
    int m_nPercent = 0;
    QThread* m_pThread = nullptr;
    std::atomic<bool> m_bCancelled{false};
    std::mutex m_mutex;
    std::condition_variable m_cvCancelled;
};
