#include "server/catalog/LiveCatalog.h"

#include "server/catalog/CatalogLoader.h"

#include <QDir>
#include <QFileInfo>

#include <sys/inotify.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

LiveCatalog::LiveCatalog(QString strDir, ProblemLog problemLog)
    : m_strDir(std::move(strDir)), m_problemLog(std::move(problemLog)),
      m_inotify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

bool LiveCatalog::Start(QString& strError) {
    if (!QFileInfo(m_strDir).isDir()) {
        strError = u"no catalog directory at "_s + m_strDir;
        return false;
    }
    if (!m_inotify.IsValid()) {
        strError =
            u"cannot watch the catalog directory: "_s + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // A catalog directory replaced whole (renamed into place) shows only in its parent.
    const QFileInfo info(QDir::cleanPath(m_strDir));
    m_baName = QFile::encodeName(info.fileName());
    m_nParentWatch =
        inotify_add_watch(m_inotify.Get(), QFile::encodeName(info.absolutePath()).constData(),
                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
    std::lock_guard rebuild(m_rebuildMutex);
    WatchFolders();
    Rebuild();
    return true;
}

std::shared_ptr<const CatalogSnapshot> LiveCatalog::Current() {
    if (TakeChangeNotices()) {
        std::lock_guard rebuild(m_rebuildMutex);
        // Notices that came in while another thread rebuilt are covered by one more rebuild.
        TakeChangeNotices();
        WatchFolders();
        Rebuild();
    }
    std::lock_guard lock(m_currentMutex);
    return m_pCurrent;
}

bool LiveCatalog::TakeChangeNotices() {
    alignas(inotify_event) char buffer[4096];
    bool bChanged = false;
    for (ssize_t nRead; (nRead = read(m_inotify.Get(), buffer, sizeof buffer)) > 0;) {
        for (ssize_t nAt = 0; nAt < nRead;) {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + nAt);
            // Of the parent's entries, only the catalog directory's own name matters.
            bChanged = bChanged || pEvent->wd != m_nParentWatch ||
                       (pEvent->len > 0 && m_baName == pEvent->name);
            nAt += ssize_t(sizeof(inotify_event) + pEvent->len);
        }
    }
    return bChanged;
}

// Folders made or replaced after the start are watched from the first change that shows them.
void LiveCatalog::WatchFolders() {
    for (const QString& strFolder : {QString(), u"/games"_s, u"/tools"_s})
        inotify_add_watch(m_inotify.Get(), (m_strDir + strFolder).toLocal8Bit().constData(),
                          kChanges);
}

void LiveCatalog::Rebuild() {
    if (!QFileInfo(m_strDir).isDir()) {
        const QStringList problems{m_strDir +
                                   u" cannot be read; the last catalog read is served"_s};
        if (problems != m_lastProblems)
            m_problemLog(problems.first());
        m_lastProblems = problems;
        return;
    }
    auto pSnapshot = std::make_shared<const CatalogSnapshot>(LoadCatalog(m_strDir));
    if (pSnapshot->problems != m_lastProblems) {
        for (const QString& strProblem : pSnapshot->problems)
            m_problemLog(strProblem);
        m_lastProblems = pSnapshot->problems;
    }
    std::lock_guard lock(m_currentMutex);
    m_pCurrent = std::move(pSnapshot);
}
