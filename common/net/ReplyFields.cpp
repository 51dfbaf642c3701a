/*
 * Builds, joins and tests the fields that replies have in common; a reply too short to hold a flag
 * has it off.
 */
#include "common/net/ReplyFields.h"

QStringList ReplyLeadingFields(ReportType eType, qint64 nFirst, qint64 nSecond) {
    return {u'^' + QString(ReportTypeDigit(eType)), QString::number(nFirst),
            QString::number(nSecond)};
}

QString JoinReplyFields(const QStringList& fields) {
    return fields.join(DC1);
}

bool ReplyFlagOn(const QStringList& fields, qsizetype nIndex) {
    return nIndex < fields.size() && fields[nIndex] == REPLY_FLAG_ON;
}
