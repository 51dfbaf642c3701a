#pragma once

#include "common/net/ReportConnection.h"
#include "desk/settings/DeskSettings.h"

// The report server as jovra.ini names it.
ReportServerSettings ReportServerSettingsOf(const CDeskSettings& settings);
