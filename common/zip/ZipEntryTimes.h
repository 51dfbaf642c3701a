#pragma once

#include "common/zip/ZipEntryInfo.h"

#include <QByteArray>

// A DOS date (high word) and time (low word), taken as local time; invalid when the fields are.
QDateTime DosTimeToUtc(quint32 nDosDateTime);

// Replaces the entry's times by those of the first "UT" (extended timestamp) sub-field of a local
// extra field, each only when its four bytes lie inside the field.
void ApplyExtendedTimestamp(const QByteArray& localExtra, ZipEntryInfo& info);
