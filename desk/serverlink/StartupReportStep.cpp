/*
 * Wraps the start-up report as a run step that owns copies of its settings.
 */
#include "desk/serverlink/StartupReportStep.h"

#include "desk/serverlink/StartupReport.h"

#include <QDateTime>

ServerLinkStep StartupReportStep(const QString& strAppDir, const ReportServerSettings& server) {
    return [strAppDir, server](CServerLinkRun& run) {
        ReportConnection connection(server);
        // Declared after the connection and so destroyed before it, as its callback refers to the
        // connection.
        CServerLinkRun::CStopHook hook(run, [&connection] { connection.Shutdown(); });
        if (SendStartupReport(strAppDir, connection, QDateTime::currentDateTime()))
            run.SetReportAcked();
    };
}
