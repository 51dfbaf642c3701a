#pragma once

#include <QDateTime>

class ReportConnection;

// The numbers of a run tool's record, copied when the run starts.
struct CToolRunReport {
    int m_nToolId = 0;
    int m_nGameId = 0;
    int m_nType = 0;
};

// One tool-run report; the server's answer is not used.
void SendToolRunReport(ReportConnection& connection, const CToolRunReport& report,
                       const QDateTime& now);
