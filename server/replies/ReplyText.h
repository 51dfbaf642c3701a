#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// A catalog text as one reply field: control characters, the separators among them, become blanks.
QString WireText(const QString& strText);

// A stamp as the desktop sends it: the leading decimal digits after blanks, 0 when there are none.
qint64 StampValue(QStringView text);

// Where a catalog address points: "http://" and "https://" addresses stay, "/path" is a page of
// this server and anything else a file under files/ of the catalog. Empty stays empty.
QString ResolveAddress(const QString& strBase, const QString& strValue);
// True for an address of the last kind, a file under files/.
bool IsCatalogFileAddress(const QString& strValue);
