/*
 * Puts a small recording program in the place of a real one and reads back how it was started.
 * InstallStandIn copies the built binary under the wanted name, each run then logs its arguments
 * beside that copy, and StandInStarts turns the log into one list per start. RunningStandIn keeps
 * such a program alive for tests that need a running process.
 */
#include "tests/support/StandIn.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Bytes after the end of an executable do not change how it runs, so different trailers make files
// that differ in content but behave alike.
bool InstallStandIn(const ProgramDir& dir, const QString& strName, const QByteArray& baTrailer) {
    QFile file(dir.FilePath(strName));
    return dir.Write(strName, StandInBytes() + baTrailer) &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QList<QStringList> StandInStarts(const ProgramDir& dir, const QString& strName) {
    QList<QStringList> starts;
    const QString strLog = QString::fromUtf8(dir.Read(strName + u".args"_s));
    for (const QString& strLine : strLog.split(u'\n', Qt::SkipEmptyParts)) {
        // For example, "start", "arg:-x", "start" gives two starts, the first with "-x" and the
        // second without arguments.
        if (strLine == u"start")
            starts.append(QStringList());
        else if (!starts.isEmpty() && strLine.startsWith(u"arg:"))
            starts.last().append(strLine.mid(4));
    }
    return starts;
}

QByteArray StandInBytes() {
    QFile file(QStringLiteral(PROGRAM_STAND_IN));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

RunningStandIn::RunningStandIn(const ProgramDir& folder, const QString& strName) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"JOVRA_STAND_IN_WAIT"_s, u"1"_s);
    m_process.setProcessEnvironment(environment);
    if (InstallStandIn(folder, strName)) {
        m_process.start(folder.FilePath(strName), {});
        m_bReady = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "ready";
    }
}

RunningStandIn::~RunningStandIn() {
    m_process.kill();
    m_process.waitForFinished();
}

bool WaitUntil(const std::function<bool()>& fnDone, int nTimeoutMs) {
    return QTest::qWaitFor(fnDone, nTimeoutMs);
}
