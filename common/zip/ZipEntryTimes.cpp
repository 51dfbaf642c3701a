#include "common/zip/ZipEntryTimes.h"

QDateTime DosTimeToUtc(quint32 nDosDateTime) {
    const quint32 nDate = nDosDateTime >> 16;
    const quint32 nTime = nDosDateTime & 0xffff;
    const QDate date(int(1980 + ((nDate >> 9) & 0x7f)), int((nDate >> 5) & 0x0f),
                     int(nDate & 0x1f));
    // Seconds are stored halved: 29 gives 58, while 30 gives 60, which QTime rejects.
    const QTime time(int((nTime >> 11) & 0x1f), int((nTime >> 5) & 0x3f), int(2 * (nTime & 0x1f)));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::LocalTime).toUTC();
}
