/*
 * Prepares a server's catalog from the demo files and picks the lines of one request type out of
 * its JSON log. Both forms of RequestLines end in the same filter, one fed by a harness and the
 * other by a log file on disk. The log is read afresh on each call, so a result shows only what
 * had been written by then.
 */
#include "tests/support/ServerLogs.h"

#include "tests/support/ServerHarness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QtCore/qtestsupport_core.h>

using namespace Qt::StringLiterals;

namespace {

QList<QJsonObject> OfRequest(const QList<QJsonObject>& lines, const QString& strRequest) {
    QList<QJsonObject> matching;
    for (const QJsonObject& line : lines) {
        if (line.value(u"request"_s).toString() == strRequest)
            matching << line;
    }
    return matching;
}

} // namespace

bool CopyDemoCatalog(CatalogFolder& catalog, bool bWithClient) {
    const QString strFrom = QStringLiteral(JOVRA_DEMO_CATALOG);
    QDirIterator it(strFrom, QDir::Files, QDirIterator::Subdirectories);
    // An empty or absent demo folder counts as a failure.
    bool bCopied = it.hasNext();
    while (it.hasNext()) {
        const QString strFile = it.next();
        // The extra 1 skips the slash: with strFrom "/demo", "/demo/a/b.json" gives "a/b.json".
        const QString strRelative = strFile.mid(strFrom.size() + 1);
        // Matches only the file at the top of the catalog, not one of that name in a subfolder.
        if (!bWithClient && strRelative == u"client.json")
            continue;
        QFile file(strFile);
        bCopied = bCopied && file.open(QIODevice::ReadOnly);
        catalog.Write(strRelative, file.readAll());
    }
    return bCopied;
}

QList<QJsonObject> RequestLines(const ServerHarness& server, const QString& strRequest) {
    return OfRequest(server.LogLines(u"request"_s), strRequest);
}

QList<QJsonObject> RequestLines(const QString& strLogPath, const QString& strRequest) {
    QList<QJsonObject> lines;
    QFile file(strLogPath);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd())
            lines << QJsonDocument::fromJson(file.readLine()).object();
    }
    return OfRequest(lines, strRequest);
}

// Polls by reading the whole log again. The outcome of the wait is ignored, so the result can hold
// fewer lines than nCount after a time-out, or more; callers have to check the size.
QList<QJsonObject> AwaitRequestLines(const ServerHarness& server, const QString& strRequest,
                                     qsizetype nCount) {
    (void)QTest::qWaitFor([&] { return RequestLines(server, strRequest).size() >= nCount; }, 10000);
    return RequestLines(server, strRequest);
}
