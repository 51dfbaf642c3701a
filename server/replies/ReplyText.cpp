#include "server/replies/ReplyText.h"

using namespace Qt::StringLiterals;

QString WireText(const QString& strText) {
    QString strWire = strText;
    for (QChar& c : strWire) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return strWire;
}

qint64 StampValue(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    qint64 nValue = 0;
    // 18 digits always fit.
    for (int nDigits = 0; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && nDigits < 18;
         ++i, ++nDigits)
        nValue = nValue * 10 + (text[i].unicode() - u'0');
    return nValue;
}

bool IsCatalogFileAddress(const QString& strValue) {
    return !strValue.isEmpty() && !strValue.startsWith(u'/') &&
           !strValue.startsWith(u"http://"_s, Qt::CaseInsensitive) &&
           !strValue.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

QString ResolveAddress(const QString& strBase, const QString& strValue) {
    if (IsCatalogFileAddress(strValue))
        return strBase + u"/files/"_s + strValue;
    if (strValue.startsWith(u'/'))
        return strBase + strValue;
    return strValue;
}
