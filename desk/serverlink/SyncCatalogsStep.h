#pragma once

#include "common/net/ReportConnection.h"
#include "desk/serverlink/ServerLinkRunner.h"

#include <memory>

class CCatalog;

// SyncCatalogs as the last step of a server-link run, on the main window's catalog. The run asks
// the window for its hold before the first change and reports the sync done, which rebuilds the
// views, once the catalogs changed; the window hears nothing otherwise. Stopping the run
// shuts its connection down and cancels an icon download; a window that stops its run releases
// the hold itself.
ServerLinkStep SyncCatalogsStep(const ReportServerSettings& server,
                                std::shared_ptr<CCatalog> pCatalog);
