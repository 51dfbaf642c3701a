#include "server/console/ZhFormat.h"

#include <QLocale>

using namespace Qt::StringLiterals;

QString ZhNumber(qint64 nValue) {
    static const QLocale locale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    return locale.toString(nValue);
}

QString ZhDate(const QDate& date) {
    return date.isValid() ? u"%1年%2月%3日"_s.arg(date.year()).arg(date.month()).arg(date.day())
                          : QString();
}

QString ZhDateTime(const QDateTime& at) {
    return at.isValid() ? ZhDate(at.date()) + u' ' + at.toString(u"HH:mm"_s) : QString();
}
