#include "bench/zip/BenchPackage.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cmath>
#include <random>

namespace {
constexpr int kFiles = 1000;
constexpr int kFolders = 50;
constexpr int kLargeFiles = 4;
constexpr qint64 kLargeFileSize = 256ll << 20;
constexpr qsizetype kLargeChunk = 4 << 20;

// One 64-bit draw fills eight bytes, lowest byte first. The inner bound cuts the last draw short:
// for nSize 10 the second draw gives only two bytes.
QByteArray RandomBytes(std::mt19937_64& random, qsizetype nSize) {
    QByteArray bytes(nSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < nSize; i += 8) {
        const quint64 nValue = random();
        for (qsizetype j = 0; j < 8 && i + j < nSize; ++j)
            bytes[i + j] = char(nValue >> (8 * j));
    }
    return bytes;
}

// The last round starts below nSize and adds at most 13 bytes (a 7-letter word, a separator, 5
// digits), so the 16 spare bytes avoid a reallocation before the cut.
QByteArray Text(std::mt19937_64& random, qsizetype nSize) {
    static const char* const words[] = {"tool",  "game",   "server", "player",  "update",  "desk",
                                        "icon",  "window", "page",   "record",  "catalog", "zip",
                                        "entry", "folder", "file",   "version", "launch",  "link"};
    QByteArray text;
    text.reserve(nSize + 16);
    while (text.size() < nSize) {
        text += words[random() % std::size(words)];
        text += (random() % 12 == 0) ? '\n' : ' ';
        if (random() % 5 == 0)
            text += QByteArray::number(quint32(random() % 100000));
    }
    text.truncate(nSize);
    return text;
}

QByteArray Runs(std::mt19937_64& random, qsizetype nSize) {
    QByteArray runs;
    runs.reserve(nSize);
    while (runs.size() < nSize)
        runs += QByteArray(qsizetype(1 + random() % 4096), char(random()));
    runs.truncate(nSize);
    return runs;
}
// A zip archive written with libarchive, each entry stored or deflated.
class PackageWriter {
public:
    explicit PackageWriter(const QString& strPath) : m_pArchive(archive_write_new()) {
        m_bOk = archive_write_set_format_zip(m_pArchive) == ARCHIVE_OK &&
                archive_write_open_filename(m_pArchive, QFile::encodeName(strPath).constData()) ==
                    ARCHIVE_OK;
    }
    ~PackageWriter() { archive_write_free(m_pArchive); }
    bool IsOk() const { return m_bOk; }

    void Begin(const QByteArray& name, qint64 nSize, bool bStored) {
        archive_entry* pEntry = archive_entry_new();
        archive_entry_set_pathname(pEntry, name.constData());
        archive_entry_set_filetype(pEntry, AE_IFREG);
        archive_entry_set_perm(pEntry, 0644);
        archive_entry_set_size(pEntry, nSize);
        archive_entry_set_mtime(pEntry, 1488000000, 0);
        m_bOk = m_bOk &&
                (bStored ? archive_write_zip_set_compression_store(m_pArchive)
                         : archive_write_zip_set_compression_deflate(m_pArchive)) == ARCHIVE_OK &&
                archive_write_header(m_pArchive, pEntry) == ARCHIVE_OK;
        archive_entry_free(pEntry);
    }
    void Write(const QByteArray& data) {
        m_bOk = m_bOk && archive_write_data(m_pArchive, data.constData(), size_t(data.size())) ==
                             la_ssize_t(data.size());
    }
    void Add(const QByteArray& name, const QByteArray& data, bool bStored) {
        Begin(name, data.size(), bStored);
        Write(data);
    }
    bool Finish() { return archive_write_close(m_pArchive) == ARCHIVE_OK && m_bOk; }

private:
    archive* m_pArchive;
    bool m_bOk = false;
};
} // namespace

bool WriteBenchPackage(const QString& strPath, BenchPackageSize& size) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> logSize(std::log(1024.0), std::log(900.0 * 1024));
    PackageWriter writer(strPath);
    size = {};
    for (int i = 0; i < kFiles && writer.IsOk(); ++i) {
        const qsizetype nSize = qsizetype(std::exp(logSize(random)));
        const int nKind = i % 10;
        const QByteArray data = nKind < 7   ? RandomBytes(random, nSize)
                                : nKind < 9 ? Text(random, nSize)
                                            : Runs(random, nSize);
        const bool bStored = nKind < 7 && i % 2 == 0;
        const QByteArray name = "pkg/dir" +
                                QByteArray::number(i % kFolders).rightJustified(2, '0') + "/file" +
                                QByteArray::number(i).rightJustified(4, '0') + ".dat";
        writer.Add(name, data, bStored);
        size.nUncompressed += data.size();
        ++size.nFiles;
    }
    const bool bOk = writer.Finish();
    size.nPackage = QFileInfo(strPath).size();
    return bOk;
}

bool WriteLargeBenchPackage(const QString& strPath, BenchPackageSize& size) {
    std::mt19937_64 random(20270103);
    PackageWriter writer(strPath);
    size = {};
    for (int i = 0; i < kLargeFiles && writer.IsOk(); ++i) {
        // Game data: one stored file of random bytes, then text and runs that deflate.
        const int nKind = i % 4;
        const bool bStored = nKind < 2;
        writer.Begin("game/data" + QByteArray::number(i) + ".pak", kLargeFileSize, bStored);
        for (qint64 nDone = 0; nDone < kLargeFileSize && writer.IsOk(); nDone += kLargeChunk) {
            writer.Write(nKind < 2   ? RandomBytes(random, kLargeChunk)
                         : nKind < 3 ? Text(random, kLargeChunk)
                                     : Runs(random, kLargeChunk));
        }
        size.nUncompressed += kLargeFileSize;
        ++size.nFiles;
    }
    const bool bOk = writer.Finish();
    size.nPackage = QFileInfo(strPath).size();
    return bOk;
}
