/*
 * Builds a reproducible zip as input for a benchmark. One generator with a fixed seed drives both
 * the file sizes and the contents, so each draw depends on the ones before it, and adding,
 * dropping or reordering a draw changes all later files. WriteBenchPackage picks a content maker
 * by file index, passes its bytes to minizip and adds up the totals as it goes.
 */
#include "bench/zip/BenchPackage.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <minizip/zip.h>

#include <cmath>
#include <random>

namespace {
constexpr int kFiles = 1000;
constexpr int kFolders = 50;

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
} // namespace

bool WriteBenchPackage(const QString& strPath, BenchPackageSize& size) {
    std::mt19937_64 random(20240611);
    // Sizes are drawn evenly on a logarithmic scale, so small files dominate: about half fall
    // below 30 KB, the geometric mean of the two limits.
    std::uniform_real_distribution<double> logSize(std::log(1024.0), std::log(900.0 * 1024));
    zipFile pZip = zipOpen64(QFile::encodeName(strPath).constData(), APPEND_STATUS_CREATE);
    if (!pZip)
        return false;
    bool bOk = true;
    size = {};
    for (int i = 0; i < kFiles && bOk; ++i) {
        const qsizetype nSize = qsizetype(std::exp(logSize(random)));
        const int nKind = i % 10;
        const QByteArray data = nKind < 7   ? RandomBytes(random, nSize)
                                : nKind < 9 ? Text(random, nSize)
                                            : Runs(random, nSize);
        // Of every ten files, numbers 0, 2, 4 and 6 are stored and 1, 3 and 5 are deflated
        // although random bytes hardly shrink; text and runs are always deflated.
        const bool bStored = nKind < 7 && i % 2 == 0;
        // File 73 becomes pkg/dir23/file0073.dat, since 73 % 50 is 23.
        const QByteArray name = "pkg/dir" +
                                QByteArray::number(i % kFolders).rightJustified(2, '0') + "/file" +
                                QByteArray::number(i).rightJustified(4, '0') + ".dat";
        zip_fileinfo info{};
        info.dosDate = 0x58b16a00;
        bOk = zipOpenNewFileInZip64(pZip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    bStored ? 0 : Z_DEFLATED, bStored ? 0 : 6, 0) == ZIP_OK &&
              zipWriteInFileInZip(pZip, data.constData(), unsigned(data.size())) == ZIP_OK &&
              zipCloseFileInZip(pZip) == ZIP_OK;
        size.nUncompressed += data.size();
        ++size.nFiles;
    }
    // zipClose stands first so that the archive is closed even when an entry failed. It also
    // writes the central directory, so the package size can only be read afterwards.
    bOk = zipClose(pZip, nullptr) == ZIP_OK && bOk;
    size.nPackage = QFileInfo(strPath).size();
    return bOk;
}
