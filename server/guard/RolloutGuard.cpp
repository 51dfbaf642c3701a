#include "server/guard/RolloutGuard.h"

#include "server/catalog/CatalogLoader.h"
#include "server/guard/RolloutStoreFigures.h"
#include "server/publish/RolloutHalt.h"
#include "server/store/StoreDatabase.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

RolloutGuard::RolloutGuard(RolloutGuardSettings settings) : m_settings(std::move(settings)) {}

RolloutGuard::~RolloutGuard() {
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RolloutGuard::Start() {
    m_thread = std::thread([this] {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::seconds(m_settings.nIntervalSeconds),
                                [this] { return m_bStop; })) {
            lock.unlock();
            CheckNow();
            lock.lock();
        }
    });
}

bool RolloutGuard::CheckNow() {
    const CatalogSnapshot snapshot = LoadCatalog(m_settings.strCatalogDir);
    if (!snapshot.client || snapshot.rollout.bHalted)
        return false;
    const ClientRelease& client = *snapshot.client;
    RolloutFigures figures;
    try {
        QString strError;
        std::optional<StoreDatabase> store = StoreDatabase::Open(m_settings.store, strError);
        if (!store) {
            Problem(strError);
            return false;
        }
        const qint64 nNow =
            m_settings.clock ? m_settings.clock() : QDateTime::currentMSecsSinceEpoch();
        figures = ReadRolloutFigures(*store, client.strVersion, client.nSerTime,
                                     snapshot.rollout.nResumedAt * 1000, nNow);
    } catch (const SqlError& error) {
        Problem(error.Text());
        return false;
    }
    const std::optional<QString> reason = RolloutHaltReason(figures, m_settings.limits);
    if (!reason)
        return false;
    QString strReport;
    const bool bHalted = HaltClientRollout(m_settings.strCatalogDir, *reason, strReport);
    m_settings.log(
        {{bHalted ? u"rollout_halted"_s : u"rollout_problem"_s, bHalted ? *reason : strReport},
         {u"version"_s, client.strVersion},
         {u"sertime"_s, client.nSerTime},
         {u"offered"_s, figures.nOffered},
         {u"not_adopted"_s, figures.nNotAdopted}});
    return bHalted;
}

void RolloutGuard::Problem(const QString& strProblem) {
    if (strProblem == m_strLastProblem)
        return;
    m_strLastProblem = strProblem;
    m_settings.log({{u"rollout_problem"_s, strProblem}});
}
