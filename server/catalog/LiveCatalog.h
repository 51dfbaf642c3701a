#pragma once

#include "common/platform/UniqueFd.h"
#include "server/catalog/CatalogRecords.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

// The catalog directory as an immutable snapshot in memory. Each look first reads the directory's
// change notices (inotify, no catalog file is opened for it) and, when a catalog file changed,
// builds a new snapshot and swaps it in; readers keep whatever snapshot they hold. Problems are
// handed on once each time they change; a directory that cannot be read keeps the last good
// snapshot. Safe from any thread.
class LiveCatalog {
public:
    using ProblemLog = std::function<void(const QString& strProblem)>;

    LiveCatalog(QString strDir, ProblemLog problemLog);
    LiveCatalog(const LiveCatalog&) = delete;
    LiveCatalog& operator=(const LiveCatalog&) = delete;

    // Reads the directory for the first time; false with strError when it is no directory.
    bool Start(QString& strError);
    std::shared_ptr<const CatalogSnapshot> Current();

private:
    bool TakeChangeNotices();
    void WatchFolders();
    void Rebuild();

    const QString m_strDir;
    const ProblemLog m_problemLog;
    UniqueFd m_inotify;
    int m_nParentWatch = -1;
    QByteArray m_baName;       // of the catalog directory in its parent
    std::mutex m_rebuildMutex; // one rebuild at a time; held while the files are read
    std::mutex m_currentMutex; // only for swapping and copying m_pCurrent
    std::shared_ptr<const CatalogSnapshot> m_pCurrent;
    QStringList m_lastProblems;
};
