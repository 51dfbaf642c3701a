#pragma once

#include <QList>
#include <QMap>
#include <QString>

// A tool packed as publishers pack it, by the archiver they use, and what that archiver's own
// extractor unpacks from it (Info-ZIP unzip for zip archives, GNU tar, 7-Zip).
struct PublisherArchive {
    QString strName;      // how it was made
    QString strPath;      // the archive
    QString strReference; // the unpacked top folder, the tree an install must give
};

// Writes a tool below strFolder (Tool/ with the program bin/run.sh, a library and its link, a name
// in Chinese, an empty folder), packs it with Info-ZIP zip, Python's zipfile, bsdtar (zip; tar with
// gzip, xz, bzip2, zstd) and 7-Zip, adds a zip written by hand with backslashes as Compress-Archive
// writes names and one whose names are in an Info-ZIP Unicode Path field, and unpacks each for its
// reference. Empty when an archiver failed.
QList<PublisherArchive> WritePublisherArchives(const QString& strFolder);

// Every path below the folder: "folder", "link <target>", or "file <mode> <mtime> <bytes>".
QMap<QString, QString> TreeSnapshot(const QString& strFolder);

// Runs a program in a folder with the locale given: its exit status, -1 when it did not end.
int RunArchiver(const QString& strProgram, const QStringList& args, const QString& strFolder,
                const QString& strLocale = QStringLiteral("C.UTF-8"));

// A zip archive of stored entries made byte by byte; central extra fields as given.
struct HandZipEntry {
    QByteArray name;
    QByteArray data;
    quint16 nVersionMadeBy = 20; // DOS
    quint32 nExternal = 0x20;
    QByteArray centralExtra = {};
};
bool WriteHandZip(const QString& strPath, const QList<HandZipEntry>& entries);

// An Info-ZIP Unicode Path extra field naming the entry stored as storedName.
QByteArray UnicodePathField(const QByteArray& storedName, const QByteArray& utf8Name);
