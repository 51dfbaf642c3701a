#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Turns an entry's stored name bytes into text. The programs pass the conversion of their code
// page setting; without one, names are read as GBK.
using ZipNameDecoder = std::function<QString(const QByteArray&)>;

// Names flagged UTF-8 by the archive are read as UTF-8 whatever the decoder, and so are names that
// are valid UTF-8 and not plain ASCII: Linux archivers write those without the flag.
QString DecodeEntryName(const QByteArray& name, bool bUtf8, const ZipNameDecoder& decodeName);

// The name with everything up to its first separator removed; the whole name when it has none.
QString StripTopFolder(const QString& strName);

// Strips drive prefixes, leading separators and everything up to a "..", repeatedly, so that the
// name stays below the folder it is extracted into. Separators stay as stored.
QString CleanEntryName(QString strName);

// The folders and the last part of a cleaned name, a backslash counting as a separator too.
// False when a part would leave its folder or cannot be a file name.
bool SplitEntryPath(const QString& strName, QStringList& parts);

bool IsEntrySeparator(QChar ch);
