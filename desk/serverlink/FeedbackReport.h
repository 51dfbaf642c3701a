#pragma once

#include <QDateTime>
#include <QString>

class ReportConnection;

// What a feedback report says about the entry it is about.
struct CFeedbackSubject {
    int m_nGameId = 0;  // the GAMEID of the entry's record; 0 for an online game
    int m_nEntryId = 0; // the id of the game or tool
};

// One feedback report; the server's answer is not used. An empty text opens no connection.
void SendFeedbackReport(ReportConnection& connection, const CFeedbackSubject& subject,
                        const QString& strText, const QDateTime& now);
