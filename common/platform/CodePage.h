#pragma once

#include <QByteArray>
#include <QString>

// Text in a code page by its iconv name. Characters the code page lacks, and input bytes that are
// no valid character, become "?". An unknown code page gives an empty result.
QByteArray ToCodePage(const QString& strText, const QString& strCodePage = QStringLiteral("GBK"));
QString FromCodePage(const QByteArray& bytes, const QString& strCodePage = QStringLiteral("GBK"));
