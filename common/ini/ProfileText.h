#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// UTF-8 text of a line as it stands: unlike QString::fromUtf8, a leading U+FEFF is kept, so that a
// value or name written with one reads back the same.
QString ProfileTextFromUtf8(QByteArrayView baUtf8);

// Surrounding spaces and tabs removed.
QByteArrayView TrimProfileBlanks(QByteArrayView ba);
QStringView TrimProfileBlanks(QStringView str);

// What a read buffer of nSize characters holds: at most nSize - 1 of them.
QString CutProfileText(const QString& strText, int nSize);

// Optional sign and the leading decimal digits; 0 when there are none. Beyond the int range the
// number wraps modulo 2^32 ("4294967295" reads as -1), as the platform's integer reader does.
int ParseProfileInt(QByteArrayView baValue);
// The same digits saturating at the int range, as atoi does.
int ParseSaturatedInt(QByteArrayView baValue);

// A line break inside written text would start a new key, so each CR and LF becomes a space.
QByteArray ToProfileLineText(const QString& strText);
