/*
 * Sends one tool-run report as a single exchange: tool id, game id and type as decimal text, then
 * the time; the result is not looked at.
 */
#include "desk/serverlink/ToolRunReport.h"

#include "common/net/ReportConnection.h"
#include "common/net/ReportIdentity.h"

void SendToolRunReport(ReportConnection& connection, const CToolRunReport& report,
                       const QDateTime& now) {
    connection.ReportExchange(ReportType::ToolRun,
                              {QString::number(report.m_nToolId), QString::number(report.m_nGameId),
                               QString::number(report.m_nType), FormatReportTime(now)});
}
