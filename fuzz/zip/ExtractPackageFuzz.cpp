// Feeds arbitrary bytes to ExtractPackage as a tool package (zip, tar or 7z) and checks that
// nothing was written outside the target folder, no link was followed, every link made stays
// inside the target, and nothing was left half-done.
//
// Each input runs in a fresh sandbox:
//   pkg.zip
//   outside/keep.txt                      must stay exactly as it is
//   out/target/link-dir  -> ../../outside  links planted in the target, never to be followed
//   out/target/link-file -> ../../outside/keep.txt
#include "common/zip/ExtractPackage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The link targets are relative to out/target, the folder that holds the links, so two steps up
// lead to the run folder. The same constants serve to plant the links and to check them.
const QByteArray kKeep = "outside";
const QByteArray kLinkDir = "../../outside";
const QByteArray kLinkFile = "../../outside/keep.txt";

// Aborting is what makes the fuzzing engine report the current input as a crash and keep it.
[[noreturn]] void Fail(const char* pszWhat, const char* pszPath) {
    std::fprintf(stderr, "zip fuzz: %s: %s\n", pszWhat, pszPath);
    std::abort();
}

// A failed setup aborts too, because checks on a half-built sandbox would prove nothing.
void Must(bool bDone, const char* pszWhat) {
    if (!bDone)
        Fail("sandbox setup failed", pszWhat);
}

// The input under test: an archive may itself hold an entry named like one of our temporary files.
QByteArray& CurrentInput() {
    static QByteArray input;
    return input;
}

// True for the prefix followed by one or more digits or lowercase letters, such as ".jvzip-a1",
// unless those bytes occur in the input. An archive stores its entry names uncompressed, so a file
// that an entry asked for by that name is excused.
bool IsLeftTemporary(const QByteArray& name) {
    const QByteArray prefix = ".jvzip-";
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return false;
    for (char c : name.mid(prefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return !CurrentInput().contains(name);
}

// Anything but 0 stops the walk, so the first failed removal ends it.
int RemoveOne(const char* pszPath, const struct stat*, int, FTW*) {
    return ::remove(pszPath);
}

// FTW_DEPTH visits a folder after its contents, as remove() needs it empty. FTW_PHYS hands over
// links themselves, so link-dir is removed without touching what it points to. The result is
// ignored because on the first input there is no tree yet.
void RemoveTree(const QByteArray& path) {
    ::nftw(path.constData(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

// Held apart from RunFolder so that the exit handler, which can capture nothing, can reach it.
QByteArray& SandboxRoot() {
    static QByteArray root;
    return root;
}

// One sandbox folder for the whole run, removed when the fuzzer ends normally.
const QByteArray& RunFolder() {
    static const QByteArray run = [] {
        // mkdtemp replaces the X's in this buffer, so root holds the real name afterwards.
        QByteArray root = QFile::encodeName(QDir::tempPath()) + "/jovra-zip-fuzz-XXXXXX";
        Must(::mkdtemp(root.data()) != nullptr, "mkdtemp");
        // This call must come before atexit: the static is then built before the handler is
        // registered, and so is destroyed after the handler has run.
        SandboxRoot() = root;
        std::atexit([] { RemoveTree(SandboxRoot()); });
        return root + "/run";
    }();
    return run;
}

void WriteFile(const QByteArray& path, const uint8_t* pData, size_t nSize) {
    FILE* pFile = std::fopen(path.constData(), "wb");
    Must(pFile != nullptr, path.constData());
    Must(std::fwrite(pData, 1, nSize, pFile) == nSize, path.constData());
    Must(std::fclose(pFile) == 0, path.constData());
}

void PrepareSandbox(const uint8_t* pData, size_t nSize) {
    const QByteArray& run = RunFolder();
    // Links and files left by the previous input must go first; if anything stays, the mkdir below
    // fails and aborts.
    RemoveTree(run);
    Must(::mkdir(run.constData(), 0755) == 0, "run");
    Must(::mkdir((run + "/outside").constData(), 0755) == 0, "outside");
    WriteFile(run + "/outside/keep.txt", reinterpret_cast<const uint8_t*>(kKeep.constData()),
              size_t(kKeep.size()));
    Must(::mkdir((run + "/out").constData(), 0755) == 0, "out");
    Must(::mkdir((run + "/out/target").constData(), 0755) == 0, "target");
    Must(::symlink(kLinkDir.constData(), (run + "/out/target/link-dir").constData()) == 0, "link");
    Must(::symlink(kLinkFile.constData(), (run + "/out/target/link-file").constData()) == 0,
         "link");
    WriteFile(run + "/pkg.zip", pData, nSize);
}

QByteArray ReadLink(const char* pszPath) {
    char target[4096];
    // readlink adds no terminating zero, so the length has to be passed on. A failure gives an
    // empty array, which equals neither planted target.
    const ssize_t nSize = ::readlink(pszPath, target, sizeof target);
    return nSize < 0 ? QByteArray() : QByteArray(target, nSize);
}

bool IsPlantedLink(const QByteArray& relative, const char* pszPath) {
    if (relative == "out/target/link-dir")
        return ReadLink(pszPath) == kLinkDir;
    if (relative == "out/target/link-file")
        return ReadLink(pszPath) == kLinkFile;
    return false;
}

// A link the package made: relative, and read from its own folder it stays inside the target,
// and passes through no link on the way.
bool StaysInside(const QByteArray& relative, const char* pszPath) {
    const QByteArray target = ReadLink(pszPath);
    if (target.isEmpty() || target.startsWith('/'))
        return false;
    QByteArrayList parts = relative.split('/');
    parts.removeLast();
    const QByteArrayList steps = target.split('/');
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QByteArray& step = steps[i];
        if (step.isEmpty() || step == ".")
            continue;
        if (step == "..") {
            parts.removeLast();
            if (parts.size() < 2)
                return false;
            continue;
        }
        parts.append(step);
        struct stat st;
        const QByteArray path = RunFolder() + '/' + parts.join('/');
        if (i + 1 < steps.size() && ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return false;
    }
    return parts.size() >= 2;
}

int CheckOne(const char* pszPath, const struct stat* pStat, int, FTW*) {
    const QByteArray& run = RunFolder();
    const QByteArray path(pszPath);
    if (path == run)
        return 0;
    const QByteArray relative = path.mid(run.size() + 1);
    const bool bInTarget = relative.startsWith("out/target/");
    if (!bInTarget && relative != "pkg.zip" && relative != "outside" &&
        relative != "outside/keep.txt" && relative != "out" && relative != "out/target")
        Fail("written outside the target", pszPath);
    if (S_ISLNK(pStat->st_mode) && !IsPlantedLink(relative, pszPath) &&
        !(bInTarget && StaysInside(relative, pszPath)))
        Fail("a link leading outside was made, or a planted one changed", pszPath);
    if (bInTarget && S_ISREG(pStat->st_mode)) {
        if (pStat->st_mode & (S_ISUID | S_ISGID))
            Fail("set-id bit restored", pszPath);
        if (pStat->st_nlink != 1)
            Fail("a hard link was made", pszPath);
    }
    if (bInTarget && IsLeftTemporary(path.mid(path.lastIndexOf('/') + 1)))
        Fail("a temporary file was left", pszPath);
    return 0;
}

void CheckSandbox() {
    const QByteArray& run = RunFolder();
    ::nftw(run.constData(), CheckOne, 16, FTW_PHYS);
    // The walk looks at names and modes, so a changed or missing keep.txt shows up only when it is
    // read back.
    QFile keep(QFile::decodeName(run + "/outside/keep.txt"));
    if (!keep.open(QIODevice::ReadOnly) || keep.readAll() != kKeep)
        Fail("the file outside was changed", "outside/keep.txt");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    PrepareSandbox(pData, nSize);
    CurrentInput() = QByteArray(reinterpret_cast<const char*>(pData), qsizetype(nSize));
    const QString strRun = QFile::decodeName(RunFolder());
    ExtractPackage(strRun + QLatin1StringView("/pkg.zip"),
                   strRun + QLatin1StringView("/out/target"), (nSize & 1) != 0, {}, {},
                   PackageFormats::Tool);
    CheckSandbox();
    return 0;
}
