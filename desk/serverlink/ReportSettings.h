#pragma once

#include "common/net/ReportConnection.h"
#include "desk/shell/DeskSettings.h"

// The report server as jovra.ini names it.
ReportServerSettings ReportServerSettingsOf(const CDeskSettings& settings);
