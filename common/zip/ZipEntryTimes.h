#pragma once

#include <QDateTime>

// A DOS date (high word) and time (low word), taken as local time; invalid when the fields are.
QDateTime DosTimeToUtc(quint32 nDosDateTime);
