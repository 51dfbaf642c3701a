#include "server/publish/RolloutHalt.h"

#include "server/publish/ClientEdits.h"
#include "server/publish/PublishLock.h"

using namespace Qt::StringLiterals;

bool HaltClientRollout(const QString& strCatalogDir, const QString& strReason, QString& strReport) {
    const PublishLock lock(strCatalogDir);
    if (!lock.IsHeld()) {
        strReport = u"cannot take the publishing lock of "_s + strCatalogDir;
        return false;
    }
    const PublishPlan plan = PlanClientHalt({strCatalogDir, {}, std::nullopt, 0}, strReason);
    if (!plan.strError.isEmpty()) {
        strReport = plan.strError;
        return false;
    }
    strReport = plan.report.join(u'\n');
    return ApplyPlan(plan, strCatalogDir, strReport);
}
