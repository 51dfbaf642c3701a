#include "common/zip/ZipDirectory.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace {
constexpr qint64 kEndSize = 22;
constexpr qint64 kMaxCommentSize = 0xffff;
constexpr qint64 kLocatorSize = 20;
constexpr qint64 kZip64EndSize = 56;
constexpr qint64 kCentralSize = 46;
constexpr qint64 kLocalSize = 30;
constexpr quint16 kZip64Field = 0x0001;
constexpr quint16 kUnicodePathField = 0x7075;

quint16 Le16(const QByteArray& bytes, qsizetype nAt) {
    return qFromLittleEndian<quint16>(bytes.constData() + nAt);
}
quint32 Le32(const QByteArray& bytes, qsizetype nAt) {
    return qFromLittleEndian<quint32>(bytes.constData() + nAt);
}
qint64 Le64(const QByteArray& bytes, qsizetype nAt) {
    return qint64(qFromLittleEndian<quint64>(bytes.constData() + nAt) & 0x7fffffffffffffffull);
}

QByteArray ReadAt(QFile& file, qint64 nAt, qint64 nSize) {
    if (nAt < 0 || nSize < 0 || nSize > file.size() || nAt > file.size() - nSize || !file.seek(nAt))
        return {};
    QByteArray bytes = file.read(nSize);
    return bytes.size() == nSize ? bytes : QByteArray();
}

// Where the directory lies: its offset as stored, its size, its record count, and the position
// its end record was found at, which is behind any prefix.
struct DirectoryPlace {
    qint64 nOffset = 0;
    qint64 nSize = 0;
    qint64 nCount = 0;
    qint64 nEndAt = 0;
};

bool ReadZip64End(QFile& file, qint64 nLocatorAt, DirectoryPlace& place) {
    const QByteArray locator = ReadAt(file, nLocatorAt, kLocatorSize);
    if (!locator.startsWith("PK\x06\x07"))
        return false;
    // A prefix shifts the stored offset; the record normally sits right before its locator.
    for (const qint64 nAt : {nLocatorAt - kZip64EndSize, Le64(locator, 8)}) {
        const QByteArray end = ReadAt(file, nAt, kZip64EndSize);
        if (end.startsWith("PK\x06\x06")) {
            place = {Le64(end, 48), Le64(end, 40), Le64(end, 32), nAt};
            return true;
        }
    }
    return false;
}

bool FindDirectory(QFile& file, DirectoryPlace& place, bool& bIsZip) {
    const qint64 nTail = qMin(file.size(), kEndSize + kMaxCommentSize);
    const QByteArray tail = ReadAt(file, file.size() - nTail, nTail);
    qsizetype nEnd = nTail - kEndSize;
    while (nEnd >= 0 && !QByteArrayView(tail).sliced(nEnd).startsWith("PK\x05\x06"))
        --nEnd;
    bIsZip = nEnd >= 0;
    if (!bIsZip)
        return false;
    const qint64 nEndAt = file.size() - nTail + nEnd;
    if (nEndAt >= kLocatorSize && ReadZip64End(file, nEndAt - kLocatorSize, place))
        return true;
    place = {Le32(tail, nEnd + 16), Le32(tail, nEnd + 12), Le16(tail, nEnd + 10), nEndAt};
    return true;
}

void ReadZip64Sizes(const QByteArray& data, ZipDirectoryRecord& record, quint32 nCompressed,
                    quint32 nUncompressed, quint32 nOffset) {
    qsizetype nAt = 0;
    const auto next = [&](qint64& nValue) {
        if (nAt + 8 <= data.size())
            nValue = Le64(data, nAt);
        nAt += 8;
    };
    if (nUncompressed == 0xffffffff)
        next(record.nUncompressedSize);
    if (nCompressed == 0xffffffff)
        next(record.nCompressedSize);
    if (nOffset == 0xffffffff)
        next(record.nLocalOffset);
}

QString UnicodePath(const QByteArray& data, const QByteArray& name) {
    if (data.size() < 5 || data[0] != 1)
        return {};
    const uLong nCrc =
        crc32(0, reinterpret_cast<const Bytef*>(name.constData()), uInt(name.size()));
    return Le32(data, 1) == quint32(nCrc) ? QString::fromUtf8(data.mid(5)) : QString();
}

void ReadExtraFields(const QByteArray& extra, ZipDirectoryRecord& record, quint32 nCompressed,
                     quint32 nUncompressed, quint32 nOffset) {
    for (qsizetype nAt = 0; nAt + 4 <= extra.size();) {
        const quint16 nId = Le16(extra, nAt);
        const qsizetype nSize = Le16(extra, nAt + 2);
        const QByteArray data = extra.mid(nAt + 4, nSize);
        if (nId == kZip64Field)
            ReadZip64Sizes(data, record, nCompressed, nUncompressed, nOffset);
        else if (nId == kUnicodePathField)
            record.strUnicodeName = UnicodePath(data, record.name);
        nAt += 4 + nSize;
    }
}

bool ReadRecords(const QByteArray& directory, qint64 nCount, QList<ZipDirectoryRecord>& records) {
    qsizetype nAt = 0;
    for (qint64 n = 0; n < nCount; ++n) {
        if (nAt + kCentralSize > directory.size() ||
            !QByteArrayView(directory).sliced(nAt).startsWith("PK\x01\x02"))
            return false;
        ZipDirectoryRecord record;
        record.nVersionMadeBy = Le16(directory, nAt + 4);
        record.nFlags = Le16(directory, nAt + 8);
        record.nMethod = Le16(directory, nAt + 10);
        record.nDosDateTime = quint32(Le16(directory, nAt + 14)) << 16 | Le16(directory, nAt + 12);
        const quint32 nCompressed = Le32(directory, nAt + 20);
        const quint32 nUncompressed = Le32(directory, nAt + 24);
        const qsizetype nName = Le16(directory, nAt + 28);
        const qsizetype nExtra = Le16(directory, nAt + 30);
        const qsizetype nComment = Le16(directory, nAt + 32);
        record.nExternal = Le32(directory, nAt + 38);
        const quint32 nOffset = Le32(directory, nAt + 42);
        if (nAt + kCentralSize + nName + nExtra + nComment > directory.size())
            return false;
        record.nCompressedSize = nCompressed;
        record.nUncompressedSize = nUncompressed;
        record.nLocalOffset = nOffset;
        record.name = directory.mid(nAt + kCentralSize, nName);
        ReadExtraFields(directory.mid(nAt + kCentralSize + nName, nExtra), record, nCompressed,
                        nUncompressed, nOffset);
        records.append(std::move(record));
        nAt += kCentralSize + nName + nExtra + nComment;
    }
    return true;
}

void CheckLocalHeader(QFile& file, ZipDirectoryRecord& record) {
    const QByteArray local = ReadAt(file, record.nLocalOffset, kLocalSize);
    if (!local.startsWith("PK\x03\x04") || Le16(local, 8) != record.nMethod)
        record.eLocal = ZipDirectoryRecord::LocalHeader::Differing;
    else if (record.nLocalOffset + kLocalSize + Le16(local, 26) + Le16(local, 28) > file.size())
        record.eLocal = ZipDirectoryRecord::LocalHeader::ExtraUnreadable;
}

// Each entry's local header and data must end before the next entry's local header begins.
bool Overlap(const QList<ZipDirectoryRecord>& records) {
    for (qsizetype i = 1; i < records.size(); ++i) {
        const ZipDirectoryRecord& previous = records[i - 1];
        if (records[i].nLocalOffset <
            previous.nLocalOffset + kLocalSize + previous.name.size() + previous.nCompressedSize)
            return true;
    }
    return false;
}
} // namespace

ZipDirectory ReadZipDirectory(const QString& strPath) {
    ZipDirectory result;
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    DirectoryPlace place;
    bool bIsZip = false;
    const bool bFound = FindDirectory(file, place, bIsZip);
    if (!bIsZip)
        return result;
    result.eState = ZipDirectory::State::Damaged;
    // Nothing of the archive lies past its end; that also keeps the sums below in range.
    const qint64 nFileSize = file.size();
    if (!bFound || place.nOffset > nFileSize || place.nSize > nFileSize ||
        place.nCount > place.nSize / kCentralSize)
        return result;
    // Offsets are stored as if nothing preceded the archive.
    const qint64 nCorrection = place.nEndAt - place.nOffset - place.nSize;
    if (nCorrection < 0)
        return result;
    const QByteArray directory = ReadAt(file, place.nOffset + nCorrection, place.nSize);
    if (directory.size() != place.nSize || !ReadRecords(directory, place.nCount, result.records))
        return result;
    const auto outside = [&](const ZipDirectoryRecord& record) {
        return record.nLocalOffset > nFileSize || record.nCompressedSize > nFileSize;
    };
    if (std::any_of(result.records.begin(), result.records.end(), outside))
        return result;
    result.nPrefix = nCorrection;
    for (ZipDirectoryRecord& record : result.records) {
        record.nLocalOffset += nCorrection;
        CheckLocalHeader(file, record);
    }
    std::stable_sort(result.records.begin(), result.records.end(),
                     [](const ZipDirectoryRecord& a, const ZipDirectoryRecord& b) {
                         return a.nLocalOffset < b.nLocalOffset;
                     });
    if (!Overlap(result.records))
        result.eState = ZipDirectory::State::Sound;
    return result;
}
