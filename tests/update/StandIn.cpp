#include "tests/update/StandIn.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

bool InstallStandIn(const ProgramDir& dir, const QString& strName, const QByteArray& baTrailer) {
    QFile file(dir.FilePath(strName));
    return dir.Write(strName, StandInBytes() + baTrailer) &&
           file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A "start" line opens a new list and the "arg:" lines after it fill that list, so a start without
// arguments yields an empty list.
QList<QStringList> StandInStarts(const ProgramDir& dir, const QString& strName) {
    QList<QStringList> starts;
    const QString strLog = QString::fromUtf8(dir.Read(strName + u".args"_s));
    for (const QString& strLine : strLog.split(u'\n', Qt::SkipEmptyParts)) {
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

bool WaitUntil(const std::function<bool()>& fnDone, int nTimeoutMs) {
    return QTest::qWaitFor(fnDone, nTimeoutMs);
}
