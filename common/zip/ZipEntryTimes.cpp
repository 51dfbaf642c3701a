/*
 * Converts the two time formats of zip entries to UTC. The DOS time has one value per entry in
 * two-second steps, and the extended field holds up to three times in whole seconds.
 */
#include "common/zip/ZipEntryTimes.h"

#include <QtEndian>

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

void ApplyExtendedTimestamp(const QByteArray& localExtra, ZipEntryInfo& info) {
    const qsizetype nSize = localExtra.size();
    if (nSize <= 4)
        return;
    const auto* pBytes = reinterpret_cast<const uchar*>(localExtra.constData());
    QDateTime* const targets[] = {&info.m_timeModification, &info.m_timeAccess,
                                  &info.m_timeCreation};
    // A sub-field is four bytes of header plus its data; the fifth byte needed here is the flags.
    for (qsizetype nAt = 0; nSize - nAt >= 5;
         nAt += 4 + qFromLittleEndian<quint16>(pBytes + nAt + 2)) {
        if (pBytes[nAt] != 'U' || pBytes[nAt + 1] != 'T')
            continue;
        const uchar nFlags = pBytes[nAt + 4];
        qsizetype nTimeAt = nAt + 5;
        // Only flagged times take up space: flags 5 put modification at offset 5 and creation at
        // 9.
        for (int nBit = 0; nBit < 3; ++nBit) {
            if (!(nFlags & (1 << nBit)))
                continue;
            if (nTimeAt + 4 <= nSize) {
                const qint32 nSeconds = qFromLittleEndian<qint32>(pBytes + nTimeAt);
                *targets[nBit] = QDateTime::fromSecsSinceEpoch(nSeconds, Qt::UTC);
            }
            nTimeAt += 4;
        }
        return;
    }
}
