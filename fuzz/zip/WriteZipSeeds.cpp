// Writes the starting corpus of the package extraction fuzzer into the folder given: small zip,
// tar and 7z archives written with libarchive that reach names, modes, times, links to keep and
// to refuse, and the links planted in the sandbox.
#include <QByteArray>
#include <QList>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
struct SeedEntry {
    SeedEntry(QByteArray nameIn, QByteArray dataIn = {}, unsigned nModeIn = 0100644,
              QByteArray linkIn = {})
        : name(std::move(nameIn)), data(std::move(dataIn)), nMode(nModeIn),
          link(std::move(linkIn)) {}
    QByteArray name;
    QByteArray data;
    unsigned nMode;  // type and permission bits
    QByteArray link; // a symbolic link's target, or a hard link's with nMode 0
};

struct SeedFormat {
    const char* pszSuffix;
    std::function<int(archive*)> setFormat;
    std::function<int(archive*)> addFilter;
};

bool WriteSeed(const QByteArray& path, const SeedFormat& format, const QList<SeedEntry>& entries) {
    archive* pArchive = archive_write_new();
    bool bOk = format.setFormat(pArchive) == ARCHIVE_OK &&
               (!format.addFilter || format.addFilter(pArchive) == ARCHIVE_OK) &&
               archive_write_open_filename(pArchive, path.constData()) == ARCHIVE_OK;
    for (const SeedEntry& seed : entries) {
        archive_entry* pEntry = archive_entry_new();
        archive_entry_set_pathname(pEntry, seed.name.constData());
        archive_entry_set_mtime(pEntry, 1600000000, 0);
        archive_entry_set_atime(pEntry, 1500000000, 0);
        if (seed.nMode == 0) {
            archive_entry_set_hardlink(pEntry, seed.link.constData());
        } else {
            archive_entry_set_mode(pEntry, seed.nMode);
            if ((seed.nMode & 0170000) == 0120000)
                archive_entry_set_symlink(pEntry, seed.link.constData());
            else
                archive_entry_set_size(pEntry, seed.data.size());
        }
        const int nHeader = archive_write_header(pArchive, pEntry);
        // Formats without hard links leave them out; a name a format cannot convert is written
        // as it is, with a warning.
        if (seed.nMode == 0 && nHeader == ARCHIVE_FAILED) {
            archive_entry_free(pEntry);
            continue;
        }
        bOk = bOk && nHeader >= ARCHIVE_WARN &&
              (seed.data.isEmpty() ||
               archive_write_data(pArchive, seed.data.constData(), size_t(seed.data.size())) ==
                   la_ssize_t(seed.data.size()));
        archive_entry_free(pEntry);
    }
    bOk = archive_write_close(pArchive) == ARCHIVE_OK && bOk;
    archive_write_free(pArchive);
    return bOk;
}

SeedEntry Folder(const QByteArray& name) {
    return {name, {}, 040755, {}};
}
SeedEntry Link(const QByteArray& name, const QByteArray& target) {
    return {name, {}, 0120777, target};
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QByteArray folder = QByteArray(argv[1]) + '/';
    const QList<std::pair<const char*, QList<SeedEntry>>> seeds = {
        {"tool",
         {Folder("Tool/"),
          {"Tool/bin/run.exe", "run run run run", 0100755},
          {"Tool/readme.txt", "read me", 0100444},
          {"readme.txt", "top"},
          {"Tool\\win\\x.dll", "backslashes"}}},
        {"hostile",
         {{"../x", "x"},
          {"C:\\x", "x"},
          {"\\x", "x"},
          {"a/../../b", "b"},
          {"link-dir/x", "x"},
          {"link-file", "x"},
          {"link-dir", "x"},
          {"..", "x"},
          {"a/..", "x"}}},
        {"links",
         {Folder("Tool/lib/"),
          {"Tool/lib/libfoo.so.1", "elf", 0100755},
          Link("Tool/lib/libfoo.so", "libfoo.so.1"),
          Link("Tool/up", "../../outside/keep.txt"),
          Link("Tool/abs", "/etc/passwd"),
          Link("Tool/dir", "lib"),
          {"Tool/dir/x", "through a link"},
          {"Tool/hard", {}, 0, "Tool/lib/libfoo.so.1"}}},
        {"names",
         {{"\xe4\xbd\xa0\xe5\xa5\xbd.txt", "utf8"},
          {"\xc4\xe3\xba\xc3.txt", "gbk"},
          {QByteArray(60, 'n') + "/" + QByteArray(60, 'm') + "/" + QByteArray(60, 'l'), "long"}}},
        {"empty", {}},
    };
    const SeedFormat formats[] = {
        {".zip", archive_write_set_format_zip, {}},
        {".tar.gz", archive_write_set_format_pax_restricted, archive_write_add_filter_gzip},
        {".tar.xz", archive_write_set_format_gnutar, archive_write_add_filter_xz},
        {".tar.bz2", archive_write_set_format_ustar, archive_write_add_filter_bzip2},
        {".tar.zst", archive_write_set_format_pax, archive_write_add_filter_zstd},
        {".7z", archive_write_set_format_7zip, {}},
    };
    for (const SeedFormat& format : formats) {
        for (const auto& [pszName, entries] : seeds) {
            const QByteArray path = folder + pszName + format.pszSuffix;
            if (!WriteSeed(path, format, entries)) {
                std::fprintf(stderr, "cannot write %s\n", path.constData());
                return 1;
            }
        }
    }
    return 0;
}
