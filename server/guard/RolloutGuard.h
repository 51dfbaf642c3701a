#pragma once

#include "server/guard/RolloutVerdict.h"
#include "server/store/StoreLocation.h"

#include <QJsonObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct RolloutGuardSettings {
    QString strCatalogDir;
    StoreLocation store;
    RolloutLimits limits;
    int nIntervalSeconds = 60;
    std::function<qint64()> clock;               // milliseconds since 1970; empty: the system's
    std::function<void(const QJsonObject&)> log; // lines for the server's log
};

// Watches the catalog's current client in the report store and halts its rollout, through
// publish, once too many of the desktops offered it come back on the old version. A halted
// rollout is left alone until the operator resumes it.
class RolloutGuard {
public:
    explicit RolloutGuard(RolloutGuardSettings settings);
    ~RolloutGuard();
    RolloutGuard(const RolloutGuard&) = delete;
    RolloutGuard& operator=(const RolloutGuard&) = delete;

    // Looks every interval on a thread of its own until destroyed.
    void Start();
    // One look on the calling thread; true when it halted the rollout now.
    bool CheckNow();

private:
    void Problem(const QString& strProblem);

    const RolloutGuardSettings m_settings;
    QString m_strLastProblem;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    std::thread m_thread;
};
