#pragma once

#include <QString>

// "lasttime" of usercfg.dat ("jovraver"), the newest catalog stamp stored, as the unsigned 32-bit
// number it stands for; 0 when missing.
quint32 ReadLastTime(const QString& strAppDir);

// Writes nTime ("%d") when it is larger, both taken as unsigned 32-bit numbers, so the stamp
// never falls. False when usercfg.dat could not be written.
bool RaiseStoredLastTime(const QString& strAppDir, int nTime);
