#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class CatalogFolder;
class ServerHarness;

// Fills the catalog with a copy of the demo catalog; without its client record no update is
// offered.
bool CopyDemoCatalog(CatalogFolder& catalog, bool bWithClient);

// The log lines of one request type ("startup", "toolrun", ...), from a harness or a log file of
// jovra-server.
QList<QJsonObject> RequestLines(const ServerHarness& server, const QString& strRequest);
QList<QJsonObject> RequestLines(const QString& strLogPath, const QString& strRequest);
// Waits up to 10 s for nCount lines of the type: a file request is logged once its body has
// gone out, which can be after the client has read all of it.
QList<QJsonObject> AwaitRequestLines(const ServerHarness& server, const QString& strRequest,
                                     qsizetype nCount);
