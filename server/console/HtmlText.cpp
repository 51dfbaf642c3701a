#include "server/console/HtmlText.h"

using namespace Qt::StringLiterals;

QString HtmlEscape(const QString& strText) {
    QString strOut;
    strOut.reserve(strText.size() + strText.size() / 8);
    for (const QChar c : strText) {
        switch (c.unicode()) {
        case u'&':
            strOut += u"&amp;"_s;
            break;
        case u'<':
            strOut += u"&lt;"_s;
            break;
        case u'>':
            strOut += u"&gt;"_s;
            break;
        case u'"':
            strOut += u"&quot;"_s;
            break;
        case u'\'':
            strOut += u"&#39;"_s;
            break;
        default:
            strOut += c;
        }
    }
    return strOut;
}
