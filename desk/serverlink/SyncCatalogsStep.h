#pragma once

#include "common/net/ReportConnection.h"
#include "desk/serverlink/ServerLinkRunner.h"

#include <memory>

class CCatalog;

// SyncCatalogs as the last step of a server-link run, on the main window's catalog. The window is
// held through WM_DESK_SYNCHOLD before the first change and released by WM_DESK_SYNCDONE, which
// rebuilds the views, once the catalogs changed; nothing is sent otherwise. Stopping the run
// shuts its connection down and cancels an icon download; a window that stops its run releases
// the hold itself.
ServerLinkStep SyncCatalogsStep(const ReportServerSettings& server,
                                std::shared_ptr<CCatalog> pCatalog);
