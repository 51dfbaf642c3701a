#pragma once

#include "server/publish/PublishContext.h"
#include "server/publish/PublishPlan.h"

#include <QString>

// client publish: the package copied in (and signed), client.json naming it with the new stamp as
// its sertime, offered to nPercent of the desktops; the others keep being answered with the client
// they were offered until now, which client.json keeps as "previous".
PublishPlan PlanClientPublish(const PublishContext& context, const QString& strPackage,
                              const QString& strVersion, int nPercent);

// client rollout: offers the current client to nPercent of the desktops. It only widens, which
// keeps every desktop already offered it; on a halted rollout it resumes with any percentage.
PublishPlan PlanClientRollout(const PublishContext& context, int nPercent);

// client halt: no desktop is offered the current client any more; those that took it keep it.
PublishPlan PlanClientHalt(const PublishContext& context, const QString& strReason);
