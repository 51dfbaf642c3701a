/*
 * Gives each fuzz input a fresh folder tree and afterwards looks for damage to it.
 * PrepareSyncSandbox has to run before the code under test and CheckSyncSandbox after it, while
 * CheckIconFetchPath judges single paths in between. All three work under one temporary folder,
 * made on first use, and any failure aborts the process so that the fuzzer records the input.
 */
#include "fuzz/catalog/SyncSandbox.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kKeep = "outside";

[[noreturn]] void Fail(const char* pszWhat, const QString& strPath) {
    std::fprintf(stderr, "sync fuzz: %s: %s\n", pszWhat, qPrintable(strPath));
    std::abort();
}

// One folder for the whole run, removed when the fuzzer ends normally.
const QString& RunFolder() {
    static const QString strRun = [] {
        // mkdtemp replaces the X characters in place, so the name needs a writable buffer.
        QByteArray root = QFile::encodeName(QDir::tempPath()) + "/jovra-sync-fuzz-XXXXXX";
        if (!::mkdtemp(root.data()))
            Fail("sandbox setup failed", u"mkdtemp"_s);
        static const QString strRoot = QFile::decodeName(root);
        // atexit takes a plain function, so the lambda cannot capture and reads a static instead.
        // That string is constructed before the handler is registered and is therefore destroyed
        // after it has run. An abort skips the handler and leaves the folder behind.
        std::atexit([] { QDir(strRoot).removeRecursively(); });
        return strRoot + u"/run"_s;
    }();
    return strRun;
}

QString AppDir() {
    return RunFolder() + u"/app/"_s;
}

} // namespace

QString PrepareSyncSandbox() {
    const QString& strRun = RunFolder();
    QDir(strRun).removeRecursively();
    for (const QString& strFolder :
         {u"/outside"_s, u"/app/GameIcon"_s, u"/app/GameTool"_s, u"/app/ToolIcon"_s}) {
        if (!QDir().mkpath(strRun + strFolder))
            Fail("sandbox setup failed", strFolder);
    }
    QFile keep(strRun + u"/outside/keep.txt"_s);
    if (!keep.open(QIODevice::WriteOnly) || keep.write(kKeep) != kKeep.size())
        Fail("sandbox setup failed", keep.fileName());
    return AppDir();
}

void CheckIconFetchPath(const QString& strPath) {
    const QString strApp = AppDir();
    const QString strRelative = strPath.mid(strApp.size());
    const bool bInIconFolder =
        strRelative.startsWith(u"GameIcon/"_s) || strRelative.startsWith(u"ToolIcon/"_s);
    // GameIcon/7.png passes. GameIcon/a/7.png has a second slash, and GameIcon/.. has only one but
    // is shortened by cleanPath, so both fail.
    if (!strPath.startsWith(strApp) || !bInIconFolder || strRelative.count(u'/') != 1 ||
        strRelative.contains(u'\\') || QDir::cleanPath(strPath) != strPath)
        Fail("icon fetched to a path outside its folder", strPath);
}

void CheckSyncSandbox() {
    const QString& strRun = RunFolder();
    // Hidden and System bring in dot files and broken links, which would otherwise go unnoticed.
    QDirIterator it(strRun, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        const QString strRelative = strPath.mid(strRun.size() + 1);
        // The slash in "app/" matters: without it a stray sibling such as app2 would pass.
        if (strRelative != u"app" && !strRelative.startsWith(u"app/") &&
            strRelative != u"outside" && strRelative != u"outside/keep.txt")
            Fail("written outside the program directory", strPath);
    }
    // A deleted file fails to open, so removal is caught as well as changed content.
    QFile keep(strRun + u"/outside/keep.txt"_s);
    if (!keep.open(QIODevice::ReadOnly) || keep.readAll() != kKeep)
        Fail("the file outside was changed", keep.fileName());
}
