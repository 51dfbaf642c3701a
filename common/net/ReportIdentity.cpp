/*
 * Turns the hardware address and the local time into the text used in reports.
 */
#include "common/net/ReportIdentity.h"

QString FormatMacText(const QByteArray& address) {
    QByteArray bytes = address.left(6);
    // Padding keeps p[5] within the array: the two bytes 0A 1B give "a-1b-0-0-0-0".
    bytes.append(6 - bytes.size(), '\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    return QString::asprintf("%x-%x-%x-%x-%x-%x", p[0], p[1], p[2], p[3], p[4], p[5]);
}

QString FormatReportTime(const QDateTime& localTime) {
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    QString strText = QString::asprintf("%4d-%2d-%2d$%2d:%2d:%2d", date.year(), date.month(),
                                        date.day(), time.hour(), time.minute(), time.second());
    // The padding blanks must become zeros before "$" becomes the real blank: "$ 9: 7: 2" turns
    // into " 09:07:02".
    return strText.replace(u' ', u'0').replace(u'$', u' ');
}
