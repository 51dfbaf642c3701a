#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The first six bytes of a hardware address as "%x-%x-%x-%x-%x-%x"; missing bytes count as 0.
QString FormatMacText(const QByteArray& address);

// A local time as YYYY-MM-DD HH:MM:SS.
QString FormatReportTime(const QDateTime& localTime);
