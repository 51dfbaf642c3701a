#include "common/platform/WindowsProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <clocale>
#include <locale.h>

namespace {

QStringList WineArguments(const QFileInfo& program) {
    const QString strSuffix = program.suffix().toLower();
    // Batch files and installer packages are not programs themselves, so cmd and msiexec open
    // them. Both read a leading slash as an option, hence the Windows form of the path; an exe
    // goes to Wine under its own path.
    if (strSuffix == QStringLiteral("bat"))
        return {QStringLiteral("cmd"), QStringLiteral("/c"), WindowsPath(program.filePath())};
    if (strSuffix == QStringLiteral("msi"))
        return {QStringLiteral("msiexec"), QStringLiteral("/i"), WindowsPath(program.filePath())};
    return {program.filePath()};
}

// Wine takes the ANSI code page and the interface language from the Unix locale, which glibc only
// accepts when it is installed.
QString ChineseLocale() {
    static const QString strLocale = [] {
        for (const char* pszName : {"zh_CN.UTF-8", "zh_CN.GB18030", "zh_CN.GBK", "zh_CN"}) {
            if (const locale_t locale = ::newlocale(LC_ALL_MASK, pszName, locale_t(nullptr))) {
                ::freelocale(locale);
                return QString::fromLatin1(pszName);
            }
        }
        return QStringLiteral("zh_CN.UTF-8");
    }();
    return strLocale;
}

} // namespace

// Wine gives every prefix the drive Z: for the root folder.
QString WindowsPath(const QString& strPath) {
    return QStringLiteral("Z:") + QString(strPath).replace(u'/', u'\\');
}

bool IsWindowsProgram(const QString& strPath) {
    static const QStringList suffixes = {QStringLiteral("exe"), QStringLiteral("bat"),
                                         QStringLiteral("msi")};
    return suffixes.contains(QFileInfo(strPath).suffix(), Qt::CaseInsensitive);
}

bool IsSafeBatchPath(const QString& strPath) {
    const QString strSuffix = QFileInfo(strPath).suffix().toLower();
    if (strSuffix != QStringLiteral("bat") && strSuffix != QStringLiteral("cmd"))
        return true;
    static const QString special = QStringLiteral("&|<>^%!\"(),;=");
    return std::none_of(strPath.cbegin(), strPath.cend(),
                        [](QChar ch) { return ch.unicode() < 0x20 || special.contains(ch); });
}

QString FindWine(const QString& strConfigured) {
    if (!strConfigured.isEmpty()) {
        const QFileInfo configured(strConfigured);
        // A configured path that fails any of these tests is passed over and the PATH is searched
        // instead.
        if (configured.isAbsolute() && configured.isFile() && configured.isExecutable())
            return configured.filePath();
    }
    return QStandardPaths::findExecutable(QStringLiteral("wine"));
}

QString EnclosingWinePrefix(const QString& strPath) {
    QDir folder = QFileInfo(strPath).absoluteDir();
    do {
        // Both must be there, so a stray drive_c folder alone does not end the climb. For
        // "/p/drive_c/app/x.exe" the tests run in app, drive_c and then "/p".
        if (QFileInfo(folder.filePath(QStringLiteral("drive_c"))).isDir() &&
            QFileInfo(folder.filePath(QStringLiteral("system.reg"))).isFile())
            return folder.path();
    } while (folder.cdUp());
    return {};
}

bool IsWinePrefixReady(const QString& strPrefix) {
    return QFileInfo(QDir(strPrefix).filePath(QStringLiteral("system.reg"))).isFile();
}

void SetUpWineProcess(QProcess& process, const WineRun& run, const QStringList& args,
                      bool bFirstRun) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), run.strPrefix);
    // Chinese Windows programs are ANSI programs of code page 936 with a Chinese interface,
    // whatever the player's own locale.
    environment.insert(QStringLiteral("LC_ALL"), ChineseLocale());
    environment.insert(QStringLiteral("LANG"), ChineseLocale());
    if (!environment.contains(QStringLiteral("WINEDEBUG")))
        environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("fixme-all"));
    if (bFirstRun)
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    process.setProcessEnvironment(environment);
    process.setProgram(run.strWine);
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(run.strLogFile, QIODevice::Append);
    process.setStandardErrorFile(run.strLogFile, QIODevice::Append);
}

bool StartWindowsProgram(const WineRun& run, const QString& strPath) {
    const QFileInfo program(strPath);
    if (!program.isAbsolute() || !program.isFile() || run.strWine.isEmpty())
        return false;
    QProcess process;
    SetUpWineProcess(process, run, WineArguments(program));
    process.setWorkingDirectory(program.path());
    return process.startDetached();
}
