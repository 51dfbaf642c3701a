#include "server/console/FormFields.h"

#include <QUrl>

FormFields ParseFormFields(const QByteArray& encoded) {
    FormFields fields;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype nEquals = pair.indexOf('=');
        const auto decode = [](QByteArray part) {
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        const QString strName = decode(nEquals < 0 ? pair : pair.left(nEquals));
        if (!fields.contains(strName))
            fields.insert(strName, nEquals < 0 ? QString() : decode(pair.mid(nEquals + 1)));
    }
    return fields;
}

QByteArray EncodeFormFields(const QList<QPair<QString, QString>>& fields) {
    QByteArrayList pairs;
    for (const auto& [strName, strValue] : fields)
        pairs << QUrl::toPercentEncoding(strName) + '=' + QUrl::toPercentEncoding(strValue);
    return pairs.join('&');
}
