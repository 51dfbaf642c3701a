#pragma once

#include "common/ini/ProfileFile.h"

#include <QString>

// Catalog files keep one section per field, keyed by the 1-based position of the entry.
inline QString PositionKey(qsizetype nPosition) {
    return QString::number(nPosition);
}

// A missing text reads as "NULL", which a later rewrite stores.
inline QString ReadText(const ProfileFile& file, const QString& strSection, const QString& strKey) {
    return file.GetString(strSection, strKey, QStringLiteral("NULL"));
}

inline int ReadNumber(const ProfileFile& file, const QString& strSection, const QString& strKey) {
    return file.GetInt(strSection, strKey, 0);
}

// The same from a field's section, for reading every entry.
inline QString ReadText(const ProfileFile::SectionReader& field, const QString& strKey) {
    return field.GetString(strKey, QStringLiteral("NULL"));
}

inline int ReadNumber(const ProfileFile::SectionReader& field, const QString& strKey) {
    return field.GetInt(strKey, 0);
}

inline QString FlagText(bool bOn) {
    return bOn ? QStringLiteral("1") : QStringLiteral("0");
}
