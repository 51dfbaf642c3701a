/*
 * Sends one feedback report as a single exchange: the time, the game id and entry id as decimal
 * text, then the user's text, in that order.
 */
#include "desk/serverlink/FeedbackReport.h"

#include "common/net/ReportConnection.h"
#include "common/net/ReportIdentity.h"

void SendFeedbackReport(ReportConnection& connection, const CFeedbackSubject& subject,
                        const QString& strText, const QDateTime& now) {
    if (strText.isEmpty())
        return;
    connection.ReportExchange(ReportType::Feedback,
                              {FormatReportTime(now), QString::number(subject.m_nGameId),
                               QString::number(subject.m_nEntryId), strText});
}
