#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

// The helper program the tests start, copied to strFolder under strName; empty on failure.
inline QString CopyHelperProgram(const QString& strFolder, const QString& strName) {
    const QString strPath = strFolder + u'/' + strName;
    return QFile::copy(QStringLiteral(PLATFORM_TEST_HELPER), strPath) ? strPath : QString();
}

// Starts strProgram and waits for its first line of output.
inline QString StartAndReadLine(QProcess& process, const QString& strProgram,
                                const QStringList& args) {
    process.start(strProgram, args);
    if (!process.waitForStarted(10000))
        return {};
    while (!process.canReadLine() && process.waitForReadyRead(10000)) {
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}
