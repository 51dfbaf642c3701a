/*
 * Prepares and runs the Windows side of the tests through Wine. One prefix is built under a file
 * lock and then reused, and StartDemoProgram points a Windows program at it while starting other
 * programs directly. The marker's output is read back by polling ran.txt, since it comes from a
 * separate process.
 */
#include "tests/support/WineFixture.h"

#include "common/platform/WindowsProgram.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

QString WineMarkerProgram() {
    return QStringLiteral(JOVRA_WINE_MARKER);
}

QString SharedWinePrefix() {
    const QString strPrefix = QStringLiteral(JOVRA_SHARED_WINE_PREFIX);
    // Tests run side by side: one makes the prefix, the others wait for it.
    QLockFile lock(strPrefix + QStringLiteral(".lock"));
    // Making the prefix can take up to 180 s plus 60 s, far beyond QLockFile's default stale time
    // of 30 s. With 0, a waiting test does not take the lock over merely because it is old.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        return {};
    // Checked under the lock, so a test that waited finds the prefix the other one made.
    if (IsWinePrefixReady(strPrefix))
        return strPrefix;
    // Clears what an unfinished attempt left, so that wineboot starts from an empty folder.
    QDir(strPrefix).removeRecursively();
    QDir().mkpath(strPrefix);
    WineRun run{FindWine(QString()), strPrefix, strPrefix + QStringLiteral(".log")};
    if (run.strWine.isEmpty())
        return {};
    QProcess boot;
    SetUpWineProcess(boot, run, {QStringLiteral("wineboot"), QStringLiteral("--init")}, true);
    boot.start();
    if (!boot.waitForFinished(180000) || boot.exitCode() != 0)
        return {};
    // Wine writes the prefix's registry once its server ends, a few seconds after the last program.
    if (!QTest::qWaitFor([&] { return IsWinePrefixReady(strPrefix); }, 60000))
        return {};
    return strPrefix;
}

QStringList WaitForMarkerRuns(const QString& strFolder, int nWaitMs) {
    const QString strPath = QDir(strFolder).filePath(QStringLiteral("ran.txt"));
    QFile file(strPath);
    QStringList lines;
    (void)QTest::qWaitFor(
        [&] {
            // The marker may not have created the file yet; a failed open just means another poll.
            if (!file.open(QIODevice::ReadOnly))
                return false;
            lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
            file.close();
            return !lines.isEmpty();
        },
        nWaitMs);
    return lines;
}

void StartDemoProgram(QProcess& process, const QString& strPath) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    if (!IsWindowsProgram(strPath)) {
        process.setProcessEnvironment(environment);
        process.start(strPath, {});
        return;
    }
    environment.insert(QStringLiteral("WINEPREFIX"), SharedWinePrefix());
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    process.setProcessEnvironment(environment);
    process.start(FindWine(QString()), {strPath});
}
