#pragma once

#include "common/net/ReportConnection.h"
#include "desk/serverlink/ServerLinkRunner.h"

#include <QString>

// SendStartupReport as the first step of a server-link run, over a connection of its own that
// stopping the run shuts down. An answer acknowledges the report, so the retry timer starts no
// further run. strAppDir ends with "/".
ServerLinkStep StartupReportStep(const QString& strAppDir, const ReportServerSettings& server);
