#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// UTF-8 text of a line as it stands: unlike QString::fromUtf8, a leading U+FEFF is kept, so that a
// value or name written with one reads back the same.
QString ProfileTextFromUtf8(QByteArrayView baUtf8);

// Surrounding spaces and tabs removed.
QByteArrayView TrimProfileBlanks(QByteArrayView ba);

// What a read buffer of nSize characters holds: at most nSize - 1 of them.
QString CutProfileText(const QString& strText, int nSize);

// Optional sign and the leading decimal digits; 0 when there are none, saturating at the int range.
int ParseProfileInt(QByteArrayView baValue);

// A line break inside written text would start a new key, so each CR and LF becomes a space.
QByteArray ToProfileLineText(const QString& strText);
