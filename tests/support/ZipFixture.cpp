#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <minizip/zip.h>

#include <ctime>
#include <sys/stat.h>

FixtureEntry FolderEntry(const QByteArray& name) {
    FixtureEntry entry;
    entry.name = name;
    entry.nMethod = 0;
    entry.nExternal = 0x10;
    return entry;
}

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
    zipFile pZip = zipOpen64(QFile::encodeName(strPath).constData(), APPEND_STATUS_CREATE);
    if (!pZip)
        return false;
    bool bOk = true;
    for (const FixtureEntry& entry : entries) {
        zip_fileinfo info{};
        info.dosDate = entry.nDosDateTime;
        info.external_fa = entry.nExternal;
        bOk = bOk &&
              zipOpenNewFileInZip4_64(pZip, entry.name.constData(), &info,
                                      entry.localExtra.constData(), uInt(entry.localExtra.size()),
                                      nullptr, 0, nullptr, entry.nMethod, entry.nMethod ? 6 : 0, 0,
                                      -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                      entry.nVersionMadeBy, entry.nFlags, 0) == ZIP_OK &&
              zipWriteInFileInZip(pZip, entry.data.constData(), unsigned(entry.data.size())) ==
                  ZIP_OK &&
              zipCloseFileInZip(pZip) == ZIP_OK;
    }
    return zipClose(pZip, nullptr) == ZIP_OK && bOk;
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

ScopedUmask::ScopedUmask(unsigned nMask) : m_nPrevious(::umask(mode_t(nMask))) {}
ScopedUmask::~ScopedUmask() {
    ::umask(mode_t(m_nPrevious));
}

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
