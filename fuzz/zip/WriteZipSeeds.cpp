// Writes the starting corpus of the zip extraction fuzzer into the folder given: small archives
// that reach names, hosts, modes, extended timestamps and the links planted in the sandbox.
#include <QByteArray>
#include <QFile>
#include <QList>

#include <minizip/zip.h>

#include <cstdio>

namespace {
// The defaults describe a deflated entry made on an MS-DOS host: the high byte of nVersionMadeBy
// is the host, 0 here, and the low byte 20 means version 2.0 of the format.
struct SeedEntry {
    QByteArray name;
    QByteArray data;
    quint32 nVersionMadeBy = 20;
    quint32 nExternal = 0;
    QByteArray localExtra;
    quint32 nFlags = 0;
    int nMethod = Z_DEFLATED;
};

// Host 3 is Unix, which tells a reader that the external attributes carry a Unix mode.
constexpr quint32 kUnix = (3 << 8) | 20;

// The mode, file type bits included, sits in the upper 16 bits: 0104755 is 0x89ED and becomes
// 0x89ED0000.
SeedEntry Unix(const QByteArray& name, const QByteArray& data, quint32 nMode) {
    return {name, data, kUnix, nMode << 16, {}, 0, Z_DEFLATED};
}

// Builds the tag, a two-byte little-endian length, the flags and the times. Flags and count are
// separate so that they can disagree: (7, 3) gives length 13 with three times, while (7, 1)
// announces three times but holds one.
QByteArray ExtendedTimestamp(char nFlags, int nTimes) {
    QByteArray field("UT");
    field += char(1 + 4 * nTimes);
    field += '\0';
    field += nFlags;
    // The explicit length is needed because the literal starts with a zero byte.
    for (int i = 0; i < nTimes; ++i)
        field += QByteArray("\x00\x10\x5e\x5f", 4);
    return field;
}

bool WriteSeed(const QByteArray& path, const QList<SeedEntry>& entries) {
    zipFile pZip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    if (!pZip)
        return false;
    bool bOk = true;
    for (const SeedEntry& entry : entries) {
        zip_fileinfo info{};
        // A fixed, nonzero date makes minizip ignore the empty calendar fields and keeps the seeds
        // the same on each run.
        info.dosDate = 0x52cf5296;
        info.external_fa = entry.nExternal;
        // After a failure the remaining entries are skipped. Negative window bits produce raw
        // deflate data, as zip requires. The extra field goes into the local header alone.
        bOk = bOk &&
              zipOpenNewFileInZip4_64(pZip, entry.name.constData(), &info,
                                      entry.localExtra.constData(), uInt(entry.localExtra.size()),
                                      nullptr, 0, nullptr, entry.nMethod, 6, 0, -MAX_WBITS,
                                      DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                      entry.nVersionMadeBy, entry.nFlags, 0) == ZIP_OK &&
              zipWriteInFileInZip(pZip, entry.data.constData(), unsigned(entry.data.size())) ==
                  ZIP_OK &&
              zipCloseFileInZip(pZip) == ZIP_OK;
    }
    // zipClose stands first so that the archive is closed even when an entry failed.
    return zipClose(pZip, nullptr) == ZIP_OK && bOk;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QByteArray folder = QByteArray(argv[1]) + '/';
    // Flag 0x800 marks a name as UTF-8; the GBK name goes without it. The long name has 200 + 1 +
    // 58 = 259 characters.
    const QList<std::pair<const char*, QList<SeedEntry>>> seeds = {
        {"tool.zip",
         {{"Tool/", {}, 20, 0x10},
          {"Tool/bin/run.exe", "run run run run"},
          {"Tool/readme.txt", "stored", 20, 0x20, {}, 0, 0},
          {"readme.txt", "top"}}},
        {"hostile.zip",
         {{"../x", "x"},
          {"C:\\x", "x"},
          {"\\x", "x"},
          {"a/../../b", "b"},
          {"link-dir/x", "x"},
          {"link-file", "x"},
          {"link-dir", "x"},
          {"..", "x"},
          {"a/..", "x"}}},
        {"unix.zip",
         {Unix("bin/", {}, 040755), Unix("bin/tool", "#!", 0104755), Unix("bin/ro", "r", 0100444),
          Unix("bin/link", "../../outside/keep.txt", 0120777)}},
        {"times.zip",
         {{"t1", "1", 20, 0, ExtendedTimestamp(1, 1)},
          {"t3", "3", 20, 0, ExtendedTimestamp(7, 3)},
          {"t-short", "s", 20, 0, ExtendedTimestamp(7, 1)}}},
        {"names.zip",
         {{"\xe4\xbd\xa0\xe5\xa5\xbd.txt", "utf8", 20, 0, {}, 0x800},
          {"\xc4\xe3\xba\xc3.txt", "gbk"},
          {QByteArray(200, 'n') + "/" + QByteArray(58, 'm'), "long"}}},
        {"empty.zip", {}},
    };
    for (const auto& [pszName, entries] : seeds) {
        if (!WriteSeed(folder + pszName, entries)) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.constData(), pszName);
            return 1;
        }
    }
    return 0;
}
