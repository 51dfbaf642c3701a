#pragma once

#include "common/zip/ZipEntryInfo.h"
#include "common/zip/ZipEntryName.h"
#include "common/zip/ZipResult.h"

#include <QByteArray>
#include <QString>

#include <memory>

class OutputFile;

// One open zip archive: describes its entries and writes them under a base folder, never outside
// it. At most one entry's data is open at a time.
class ZipReader {
public:
    // Nothing when the file cannot be opened or is not a zip archive (ZR_NOFILE).
    static std::unique_ptr<ZipReader> Open(const QString& strPath, ZipNameDecoder decodeName = {});
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    ~ZipReader();

    // Starts as the current folder. A "/" is appended when missing; empty or too long: ZR_ARGUMENT.
    ZipResult SetBaseFolder(const QString& strFolder);
    const QString& BaseFolder() const { return m_strBaseFolder; }
    // An entry without a mode takes the mode of the file it will replace. With a mode source
    // (ending with "/"), that is the file of the same name there rather than under the base folder,
    // for a package unpacked elsewhere first.
    void SetModeSource(const QString& strFolder) { m_strModeSource = strFolder; }

    // Index -1 gives the count record; asking again for the last index answers from the cache.
    ZipResult GetEntry(int nIndex, ZipEntryInfo& info);
    // Writes the entry under the base folder as strName (cleaned first).
    ZipResult ExtractEntry(int nIndex, const QString& strName);
    ZipResult Close();

private:
    struct CachedEntry {
        ZipEntryInfo info;
        quint32 nFlags = 0;
        quint32 nMethod = 0;
    };
    ZipReader(void* pArchive, int nCount, ZipNameDecoder decodeName);
    bool MoveTo(int nIndex);
    ZipResult Describe(int nIndex);
    // Checks the local header against the central directory and reads its extra field.
    ZipResult CheckLocalHeader(QByteArray& extra);
    ZipResult CopyEntryData(int nIndex, OutputFile& out);
    ZipResult CopyBlocks(OutputFile& out, qint64& nTotal);
    bool CloseEntryData();

    void* m_pArchive; // none for an archive without entries
    bool m_bOpen = true;
    int m_nCount;
    int m_nPosition = 0; // entry the archive is positioned on, -1 when unknown
    bool m_bEntryOpen = false;
    int m_nCachedIndex = -1;
    CachedEntry m_cached;
    QString m_strBaseFolder;
    QString m_strModeSource;
    QByteArray m_copyBuffer;
    ZipNameDecoder m_decodeName;
};
