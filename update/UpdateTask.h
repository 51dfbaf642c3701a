#pragma once

#include "common/net/HttpDownload.h"
#include "common/task/Task.h"

#include <QString>

#include <chrono>

class UserPrompts;

struct CUpdateContext {
    QString m_strProgramDir; // ends with "/"
    UserPrompts* m_pPrompts = nullptr;
    HttpDownload::Options m_downloadOptions;
    QString m_strCodePage = QStringLiteral("GBK"); // of the package's entry names
    // Before and after the new desktop is started.
    std::chrono::milliseconds m_restartPause{1000};
    // The publisher's minisign public key line; empty: packages are not checked.
    QString m_strPackageKey;
    // How long the new desktop has to confirm that it started.
    std::chrono::milliseconds m_trialTimeout{30000};
};

// The update of the installation in the program directory, as update.ini describes it: end the
// desktop running from there, download the client package (and check its signature when a key is
// set), unpack it into a staging folder, swap it in file by file, record the new version and start
// the new desktop, which must confirm that it started; otherwise the previous client comes back and
// is started. Watchers see its status texts and the download's percent (of 100); it finishes Ok
// when the window may close, and a failure leaves the last status standing.
class CUpdateTask : public CTask {
    Q_OBJECT

public:
    explicit CUpdateTask(CUpdateContext context, QObject* pParent = nullptr);
    // Stop().
    ~CUpdateTask() override;

    // The update on a worker thread of its own. False when no thread could be started.
    bool Start();

private:
    const CUpdateContext m_context;
};
