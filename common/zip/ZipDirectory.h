#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What libarchive reads from a zip archive's central directory but does not report: the host,
// flags and external attributes, the stored name bytes and their Unicode Path field, and where
// each entry lies, for the overlap check.
struct ZipDirectoryRecord {
    enum class LocalHeader { Matching, Differing, ExtraUnreadable };
    quint32 nVersionMadeBy = 0;
    quint32 nFlags = 0;
    quint32 nMethod = 0;
    quint32 nDosDateTime = 0; // date in the high word
    quint32 nExternal = 0;
    QByteArray name;
    QString strUnicodeName; // from an Info-ZIP Unicode Path field that matches the name
    qint64 nCompressedSize = 0;
    qint64 nUncompressedSize = 0;
    qint64 nLocalOffset = 0; // corrected for a prefix
    // Whether the local header has the signature and method the record names, and its name and
    // extra field lie inside the file.
    LocalHeader eLocal = LocalHeader::Matching;
};

struct ZipDirectory {
    enum class State { NotZip, Damaged, Sound };
    State eState = State::NotZip;
    // In the order of their local headers, the order libarchive returns the entries in.
    QList<ZipDirectoryRecord> records;
    qint64 nPrefix = 0; // bytes before the archive that its offsets leave out
};

// A file without an end of central directory record is not a zip archive. Damaged: the directory
// cannot be read whole, or two entries overlap (several records on one entry included).
ZipDirectory ReadZipDirectory(const QString& strPath);
