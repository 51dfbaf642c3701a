#include "server/console/CsvText.h"

using namespace Qt::StringLiterals;

namespace {

QString CsvField(QString strField) {
    if (!strField.isEmpty() && u"=+-@\t\r"_s.contains(strField.front()))
        strField.prepend(u'\'');
    if (strField.contains(u'"') || strField.contains(u',') || strField.contains(u'\n') ||
        strField.contains(u'\r'))
        strField = u'"' + strField.replace(u"\""_s, u"\"\""_s) + u'"';
    return strField;
}

} // namespace

QString CsvLine(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& strField : fields)
        quoted << CsvField(strField);
    return quoted.join(u',') + u"\r\n"_s;
}
