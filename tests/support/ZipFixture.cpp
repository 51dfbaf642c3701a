#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include <ctime>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// 0x10 is the DOS directory attribute; a folder has no data, so it is stored.
FixtureEntry FolderEntry(const QByteArray& name) {
    FixtureEntry entry;
    entry.name = name;
    entry.nMethod = 0;
    entry.nExternal = 0x10;
    return entry;
}

// Host 3 means Unix, whose mode sits in the upper 16 bits of the external attributes: 0100644 is
// 0x81A4 and becomes 0x81A40000.
FixtureEntry UnixEntry(const QByteArray& name, const QByteArray& data, quint32 nMode) {
    FixtureEntry entry;
    entry.name = name;
    entry.data = data;
    entry.nVersionMadeBy = (3 << 8) | 20;
    entry.nExternal = nMode << 16;
    return entry;
}

FixtureEntry WindowsEntry(const QByteArray& name, const QByteArray& data, quint32 nAttributes) {
    FixtureEntry entry;
    entry.name = name;
    entry.data = data;
    entry.nVersionMadeBy = (0 << 8) | 20;
    entry.nExternal = nAttributes;
    return entry;
}

bool WriteZip(const QString& strPath, const QList<FixtureEntry>& entries) {
    QJsonArray list;
    for (const FixtureEntry& entry : entries) {
        const quint32 nDate = entry.nDosDateTime >> 16;
        const quint32 nTime = entry.nDosDateTime & 0xffff;
        const QJsonArray dateTime = {int(1980 + (nDate >> 9)), int((nDate >> 5) & 0x0f),
                                     int(nDate & 0x1f),        int(nTime >> 11),
                                     int((nTime >> 5) & 0x3f), int(2 * (nTime & 0x1f))};
        list.append(QJsonObject{
            {u"name"_s, QString::fromLatin1(entry.name.toHex())},
            {u"data"_s, QString::fromLatin1(entry.data.toHex())},
            {u"zeros"_s, entry.nZeros},
            {u"method"_s, entry.nMethod},
            {u"date_time"_s, dateTime},
            {u"create_system"_s, int(entry.nVersionMadeBy >> 8)},
            {u"create_version"_s, int(entry.nVersionMadeBy & 0xff)},
            {u"external"_s, qint64(entry.nExternal)},
            {u"flags"_s, int(entry.nFlags)},
            {u"local_extra"_s, QString::fromLatin1(entry.localExtra.toHex())},
        });
    }
    const QByteArray layout =
        QJsonDocument(QJsonObject{{u"path"_s, strPath}, {u"entries"_s, list}}).toJson();
    QProcess python;
    python.start(QStringLiteral(JOVRA_PYTHON), {u"-I"_s, QStringLiteral(JOVRA_ZIP_WRITER)});
    python.write(layout);
    python.closeWriteChannel();
    return python.waitForFinished(-1) && python.exitStatus() == QProcess::NormalExit &&
           python.exitCode() == 0;
}

QByteArray ReadFileBytes(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFileBytes(const QString& strPath, const QByteArray& bytes) {
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

qsizetype CentralHeaderOffset(const QByteArray& zip, int nEntry) {
    qsizetype nAt = -1;
    for (int i = 0; i <= nEntry; ++i)
        nAt = zip.indexOf(QByteArrayView("PK\x01\x02", 4), nAt + 1);
    return nAt;
}

// A local header has 30 fixed bytes, then the name and the extra field, whose lengths stand at 26
// and 28. For "a.txt" without an extra field the data starts at 35.
qsizetype FirstDataOffset(const QByteArray& zip) {
    const auto* pBytes = reinterpret_cast<const uchar*>(zip.constData());
    return 30 + qFromLittleEndian<quint16>(pBytes + 26) + qFromLittleEndian<quint16>(pBytes + 28);
}

void PutLe16(QByteArray& bytes, qsizetype nAt, quint16 nValue) {
    qToLittleEndian(nValue, bytes.data() + nAt);
}

void PutLe32(QByteArray& bytes, qsizetype nAt, quint32 nValue) {
    qToLittleEndian(nValue, bytes.data() + nAt);
}

QStringList TreeBelow(const QString& strFolder) {
    QStringList paths;
    const QDir root(strFolder);
    QDirIterator it(strFolder,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(root.relativeFilePath(it.next()));
    // The iterator promises no order; sorting makes two listings comparable.
    paths.sort();
    return paths;
}

QMap<QString, QByteArray> FolderContents(const QString& strFolder) {
    QMap<QString, QByteArray> contents;
    for (const QString& strPath : TreeBelow(strFolder)) {
        const QString strFull = strFolder + u'/' + strPath;
        contents.insert(strPath, QFileInfo(strFull).isDir() ? QByteArrayLiteral("<folder>")
                                                            : ReadFileBytes(strFull));
    }
    return contents;
}

// umask returns the old mask while setting the new one, so one call does both.
ScopedUmask::ScopedUmask(unsigned nMask) : m_nPrevious(::umask(mode_t(nMask))) {}
ScopedUmask::~ScopedUmask() {
    ::umask(mode_t(m_nPrevious));
}

// The flag keeps a TZ that was set but empty apart from one that was unset. tzset makes the C
// library take up the change.
ScopedTimeZone::ScopedTimeZone(const QByteArray& tz)
    : m_previous(qgetenv("TZ")), m_bHadPrevious(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", tz);
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_bHadPrevious)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    ::tzset();
}
