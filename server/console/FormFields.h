#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// application/x-www-form-urlencoded, as forms send it in a body or a query: "+" is a blank, the
// first of a repeated name wins.
using FormFields = QHash<QString, QString>;
FormFields ParseFormFields(const QByteArray& encoded);
QByteArray EncodeFormFields(const QList<QPair<QString, QString>>& fields);
