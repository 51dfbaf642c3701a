#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Numbers and dates as a zh-CN reader writes them: 12,345; 2027年1月3日; 2027年1月3日 21:05.
QString ZhNumber(qint64 nValue);
QString ZhDate(const QDate& date);
QString ZhDateTime(const QDateTime& at);
