#pragma once

#include "server/publish/PublishContext.h"
#include "server/publish/PublishPlan.h"

// game add|update ID: title, info, exe, download-url, site, intro (the game's "资料专区" page)
// and icon (a file, copied to files/icons/).
PublishPlan PlanGameEdit(const PublishContext& context, bool bAdd, int nId,
                         const PublishOptions& options);

// tool add|update ID: type, game, title, info, exe, icon, and either package (a file, copied to
// files/packages/ once it passes the desktop's package check, and signed when a key is set) or url.
PublishPlan PlanToolEdit(const PublishContext& context, bool bAdd, int nId,
                         const PublishOptions& options);
