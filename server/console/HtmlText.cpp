#include "server/console/HtmlText.h"

using namespace Qt::StringLiterals;

QString HtmlEscape(const QString& strText) {
    // Qt leaves the apostrophe, which would end a value quoted with it.
    return strText.toHtmlEscaped().replace(u'\'', u"&#39;"_s);
}
