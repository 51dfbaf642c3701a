#include "tests/support/PublisherArchives.h"

#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kTime = 1700000000;
const QByteArray kProgram = "#!/bin/sh\nexit 0\n";

QByteArray Le16(quint16 nValue) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(nValue, bytes.data());
    return bytes;
}
QByteArray Le32(quint32 nValue) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(nValue, bytes.data());
    return bytes;
}
quint32 Crc(const QByteArray& bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

QByteArray LinkText(const QString& strPath) {
    char target[4096];
    const ssize_t nSize = ::readlink(QFile::encodeName(strPath).constData(), target, sizeof target);
    return nSize < 0 ? QByteArray() : QByteArray(target, nSize);
}

bool WriteToolTree(const QString& strRoot) {
    const QString strTool = strRoot + u"/Tool"_s;
    const auto file = [&](const QString& strName, const QByteArray& data, mode_t nMode) {
        const QString strPath = strTool + u'/' + strName;
        const QByteArray path = QFile::encodeName(strPath);
        const utimbuf times = {kTime, kTime};
        return WriteFileBytes(strPath, data) && ::chmod(path.constData(), nMode) == 0 &&
               ::utime(path.constData(), &times) == 0;
    };
    return QDir().mkpath(strTool + u"/bin"_s) && QDir().mkpath(strTool + u"/lib"_s) &&
           QDir().mkpath(strTool + u"/empty"_s) && file(u"bin/run.sh"_s, kProgram, 0755) &&
           file(u"lib/libfoo.so.1"_s, QByteArray(3000, 'e'), 0644) &&
           file(u"\u4f60\u597d.txt"_s, "hello", 0644) && file(u"readme.txt"_s, "read me", 0444) &&
           QFile::link(u"libfoo.so.1"_s, strTool + u"/lib/libfoo.so"_s);
}

// Python's zipfile as scripts use it: permission bits without the file type, links marked as
// links and holding their target.
const char kPythonZip[] = R"(
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    for folder, folders, files in os.walk("Tool"):
        folders.sort()
        archive.writestr(zipfile.ZipInfo(folder + "/"), b"")
        for name in sorted(files):
            path = os.path.join(folder, name)
            st = os.lstat(path)
            info = zipfile.ZipInfo(path, date_time=(2023, 11, 14, 22, 13, 20))
            if os.path.islink(path):
                info.external_attr = 0o120777 << 16
                archive.writestr(info, os.readlink(path))
            else:
                info.external_attr = (st.st_mode & 0o777) << 16
                archive.writestr(info, open(path, "rb").read())
)";

struct Packing {
    const char* pszName;
    const char* pszArchive;
    QString strProgram;
    QStringList args;
    QString strLocale = u"C.UTF-8"_s;
};

struct Unpacking {
    QString strProgram;
    QStringList args;
    int nWarning = 0;
};

Unpacking ReferenceFor(const QString& strArchive, const QString& strOut) {
    if (strArchive.endsWith(u".zip"_s))
        return {u"unzip"_s, {u"-q"_s, u"-o"_s, strArchive, u"-d"_s, strOut}, 1};
    if (strArchive.endsWith(u".7z"_s))
        return {u"7zz"_s, {u"x"_s, u"-snl"_s, u"-bd"_s, u"-y"_s, u"-o"_s + strOut, strArchive}};
    return {u"tar"_s, {u"-xf"_s, strArchive, u"-C"_s, strOut}};
}

bool WriteHandArchives(const QString& strFolder, QList<PublisherArchive>& archives) {
    // Compress-Archive: DOS host, backslashes, no folder entries.
    const QString strBackslash = strFolder + u"/compress-archive.zip"_s;
    // A Windows archiver with the names in the local code page and in UTF-8 beside them.
    const QString strUnicode = strFolder + u"/unicode-path.zip"_s;
    const QByteArray gbkName = "Tool/\xc4\xe3\xba\xc3.txt";
    return WriteHandZip(strBackslash, {{"Tool\\bin\\run.sh", kProgram},
                                       {"Tool\\docs\\readme.txt", "read me"},
                                       {"Tool\\readme.txt", "top"}}) &&
           WriteHandZip(strUnicode,
                        {{gbkName, "hello", 20, 0x20,
                          UnicodePathField(gbkName, "Tool/\xe4\xbd\xa0\xe5\xa5\xbd.txt")},
                         {"Tool/bin/run.sh", kProgram}}) &&
           (archives.append({u"compress-archive (by hand)"_s, strBackslash, {}}),
            archives.append({u"unicode-path-field (by hand)"_s, strUnicode, {}}), true);
}
} // namespace

int RunArchiver(const QString& strProgram, const QStringList& args, const QString& strFolder,
                const QString& strLocale) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, strLocale);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(strFolder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(strProgram, args);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QList<PublisherArchive> WritePublisherArchives(const QString& strFolder) {
    const QString strSource = strFolder + u"/source"_s;
    if (!WriteToolTree(strSource))
        return {};
    const Packing packings[] = {
        {"info-zip", "info-zip.zip", u"zip"_s, {u"-q"_s, u"-r"_s, u"-y"_s}, u"C"_s},
        {"info-zip-utf8-locale", "info-zip-utf8.zip", u"zip"_s, {u"-q"_s, u"-r"_s, u"-y"_s}},
        {"python-zipfile",
         "python.zip",
         u"/usr/bin/python3"_s,
         {u"-I"_s, u"-c"_s, QString::fromLatin1(kPythonZip)}},
        {"bsdtar-zip", "bsdtar.zip", u"bsdtar"_s, {u"--format"_s, u"zip"_s, u"-cf"_s}},
        {"bsdtar-gzip", "bsdtar.tar.gz", u"bsdtar"_s, {u"-czf"_s}},
        {"gnu-tar-xz", "gnu-tar.tar.xz", u"tar"_s, {u"-cJf"_s}},
        {"bsdtar-bzip2", "bsdtar.tar.bz2", u"bsdtar"_s, {u"-cjf"_s}},
        {"bsdtar-zstd", "bsdtar.tar.zst", u"bsdtar"_s, {u"--zstd"_s, u"-cf"_s}},
        {"7-zip", "7-zip.7z", u"7zz"_s, {u"a"_s, u"-snl"_s, u"-bd"_s}},
    };
    QList<PublisherArchive> archives;
    for (const Packing& packing : packings) {
        const QString strArchive = strFolder + u'/' + QString::fromLatin1(packing.pszArchive);
        QStringList args = packing.args;
        args << strArchive;
        if (packing.strProgram != u"/usr/bin/python3"_s)
            args << u"Tool"_s;
        if (RunArchiver(packing.strProgram, args, strSource, packing.strLocale) != 0)
            return {};
        archives.append({QString::fromLatin1(packing.pszName), strArchive, {}});
    }
    if (!WriteHandArchives(strFolder, archives))
        return {};
    for (PublisherArchive& archive : archives) {
        const QString strOut = archive.strPath + u".reference"_s;
        const Unpacking unpacking = ReferenceFor(archive.strPath, strOut);
        // unzip warns, with status 1, of the backslashes it turns into separators.
        if (!QDir().mkpath(strOut) || !QList{0, unpacking.nWarning}.contains(RunArchiver(
                                          unpacking.strProgram, unpacking.args, strFolder)))
            return {};
        archive.strReference = strOut + u"/Tool"_s;
    }
    return archives;
}

QMap<QString, QString> TreeSnapshot(const QString& strFolder) {
    QMap<QString, QString> snapshot;
    for (const QString& strPath : TreeBelow(strFolder)) {
        const QString strFull = strFolder + u'/' + strPath;
        struct stat st;
        if (::lstat(QFile::encodeName(strFull).constData(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode))
            snapshot.insert(strPath, u"link "_s + QFile::decodeName(LinkText(strFull)));
        else if (S_ISDIR(st.st_mode))
            snapshot.insert(strPath, u"folder"_s);
        else
            snapshot.insert(
                strPath,
                u"file %1 %2 "_s.arg(st.st_mode & 07777, 0, 8).arg(qint64(st.st_mtim.tv_sec)) +
                    QString::fromLatin1(ReadFileBytes(strFull).toHex()));
    }
    return snapshot;
}

QByteArray UnicodePathField(const QByteArray& storedName, const QByteArray& utf8Name) {
    const QByteArray data = '\x01' + Le32(Crc(storedName)) + utf8Name;
    return Le16(0x7075) + Le16(quint16(data.size())) + data;
}

bool WriteHandZip(const QString& strPath, const QList<HandZipEntry>& entries) {
    // 2023-11-14 22:13:20
    const QByteArray dosTime = Le16(quint16((22 << 11) | (13 << 5) | 10));
    const QByteArray dosDate = Le16(quint16(((2023 - 1980) << 9) | (11 << 5) | 14));
    QByteArray archive;
    QByteArray central;
    for (const HandZipEntry& entry : entries) {
        const QByteArray common = Le16(20) + Le16(0) + Le16(0) + dosTime + dosDate +
                                  Le32(Crc(entry.data)) + Le32(quint32(entry.data.size())) +
                                  Le32(quint32(entry.data.size())) +
                                  Le16(quint16(entry.name.size()));
        central += "PK\x01\x02" + Le16(entry.nVersionMadeBy) + common +
                   Le16(quint16(entry.centralExtra.size())) + Le16(0) + Le16(0) + Le16(0) +
                   Le32(entry.nExternal) + Le32(quint32(archive.size())) + entry.name +
                   entry.centralExtra;
        archive += "PK\x03\x04" + common + Le16(0) + entry.name + entry.data;
    }
    const quint16 nCount = quint16(entries.size());
    const QByteArray end = "PK\x05\x06" + Le16(0) + Le16(0) + Le16(nCount) + Le16(nCount) +
                           Le32(quint32(central.size())) + Le32(quint32(archive.size())) + Le16(0);
    return WriteFileBytes(strPath, archive + central + end);
}
