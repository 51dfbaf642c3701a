#pragma once

#include "common/zip/ZipEntryInfo.h"
#include "common/zip/ZipEntryName.h"
#include "common/zip/ZipResult.h"

#include <QList>
#include <QString>

#include <memory>

class ArchiveFile;
class OutputFile;

// The archive formats a reader takes, recognised by content. Client packages are zip archives
// only; tool packages may also be tar archives (gzip, xz, bzip2, zstd or uncompressed) and 7z.
enum class PackageFormats { Zip, Tool };

// One open archive, read through libarchive: describes its entries and writes them under a base
// folder, never outside it. Every entry is described when it opens, so the package can be
// judged whole before anything is written.
class ZipReader {
public:
    // Nothing when the file cannot be opened, is in no format taken, or is a zip archive whose
    // central directory is damaged or whose entries overlap (ZR_NOFILE).
    static std::unique_ptr<ZipReader> Open(const QString& strPath, ZipNameDecoder decodeName = {},
                                           PackageFormats formats = PackageFormats::Zip);
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();

    // Starts as the current folder. A "/" is appended when missing; empty or longer than the
    // system takes: ZR_ARGUMENT.
    ZipResult SetBaseFolder(const QString& strFolder);
    const QString& BaseFolder() const { return m_strBaseFolder; }
    // An entry without a mode takes the mode of the file it will replace. With a mode source
    // (ending with "/"), that is the file of the same name there rather than under the base folder,
    // for a package unpacked elsewhere first.
    void SetModeSource(const QString& strFolder) { m_strModeSource = strFolder; }

    // Index -1 gives the count record. An entry whose header cannot be read is the last one
    // described, and gives its fault.
    ZipResult GetEntry(int nIndex, ZipEntryInfo& info);
    // Writes the entry under the base folder as strName (cleaned first). A link entry is made as
    // a symbolic link holding strLinkText, which the caller has checked; without one it fails.
    ZipResult ExtractEntry(int nIndex, const QString& strName, const QString& strLinkText = {});
    ZipResult Close();

private:
    struct Entry {
        ZipEntryInfo info;
        ZipResult nResult;
        bool bEncrypted;
    };
    ZipReader(QString strPath, bool bZip, qint64 nPrefix, QList<Entry> entries);
    ZipResult MoveTo(int nIndex);
    ZipResult CopyEntryData(int nIndex, OutputFile& out);
    void CloseData();

    QString m_strPath;
    bool m_bZip;
    qint64 m_nPrefix;
    QList<Entry> m_entries;
    bool m_bOpen = true;
    std::unique_ptr<ArchiveFile> m_pData; // opened for the first entry written
    int m_nDataPosition = -1;             // entry whose header m_pData read last
    QString m_strBaseFolder;
    QString m_strModeSource;
};
