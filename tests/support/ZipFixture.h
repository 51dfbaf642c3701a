#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One entry of an archive the tests write with Python's zipfile (tests/support/write_zip.py).
struct FixtureEntry {
    QByteArray name;
    QByteArray data;
    qint64 nZeros = 0;                 // zero bytes before data, written as holes
    int nMethod = 8;                   // deflate; 0 stores
    quint32 nDosDateTime = 0x52cf5296; // 2021-06-15 10:20:44
    quint32 nVersionMadeBy = 20;       // host 0 (DOS) in the high byte
    quint32 nExternal = 0;
    quint32 nFlags = 0;
    QByteArray localExtra;
};

FixtureEntry FolderEntry(const QByteArray& name);
FixtureEntry UnixEntry(const QByteArray& name, const QByteArray& data, quint32 nMode);
// As an archiver on Windows writes it: host 0, DOS attributes only, so no Unix mode.
FixtureEntry WindowsEntry(const QByteArray& name, const QByteArray& data,
                          quint32 nAttributes = 0x20);

bool WriteZip(const QString& strPath, const QList<FixtureEntry>& entries);
QByteArray ReadFileBytes(const QString& strPath);
bool WriteFileBytes(const QString& strPath, const QByteArray& bytes);

// Offsets inside a written archive, for the faults no archiver writes.
constexpr qsizetype LOCAL_FLAGS = 6;
constexpr qsizetype LOCAL_METHOD = 8;
constexpr qsizetype LOCAL_UNCOMPRESSED = 22;
constexpr qsizetype LOCAL_EXTRA_LENGTH = 28;
constexpr qsizetype CENTRAL_FLAGS = 8;
constexpr qsizetype CENTRAL_METHOD = 10;
constexpr qsizetype CENTRAL_UNCOMPRESSED = 24;
qsizetype CentralHeaderOffset(const QByteArray& zip, int nEntry = 0);
// Start of the first entry's data.
qsizetype FirstDataOffset(const QByteArray& zip);
void PutLe16(QByteArray& bytes, qsizetype nAt, quint16 nValue);
void PutLe32(QByteArray& bytes, qsizetype nAt, quint32 nValue);

// Every path below the folder, relative and sorted, links listed but not followed.
QStringList TreeBelow(const QString& strFolder);
// Every path below the folder with the bytes of its files, to see that nothing changed.
QMap<QString, QByteArray> FolderContents(const QString& strFolder);

// Process-wide settings a test fixes for its duration.
class ScopedUmask {
public:
    explicit ScopedUmask(unsigned nMask);
    ~ScopedUmask();

private:
    unsigned m_nPrevious;
};

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& tz);
    ~ScopedTimeZone();

private:
    QByteArray m_previous;
    bool m_bHadPrevious;
};
