#pragma once

#include <QDateTime>
#include <QString>

enum ZipAttribute : quint32 {
    ZA_READONLY = 0x1,
    ZA_HIDDEN = 0x2,
    ZA_SYSTEM = 0x4,
    ZA_FOLDER = 0x10,
    ZA_ARCHIVE = 0x20,
};

enum class ZipLink { None, Symbolic, Hard };

// One entry of an archive. The record asked for with index -1 carries the entry count in m_nIndex.
struct ZipEntryInfo {
    int m_nIndex = 0;
    QString m_strName; // decoded and cleaned
    quint32 m_nAttributes = 0;
    int m_nUnixMode = -1; // permission bits (0777 at most) stored by a Unix host, -1 when none
    // UTC; invalid when the archive holds no usable time
    QDateTime m_timeAccess;
    QDateTime m_timeCreation;
    QDateTime m_timeModification;
    qint64 m_nCompressedSize = 0; // 0 when the format does not tell it before the data
    qint64 m_nUncompressedSize = 0;
    // A symbolic link's target is relative to the link's folder, a hard link's to the archive's
    // top; both as stored, decoded like names.
    ZipLink m_eLink = ZipLink::None;
    QString m_strLinkTarget;
};
