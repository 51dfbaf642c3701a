#pragma once

#include "server/log/ReportLog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>

struct ServiceSettings {
    QString strCatalogDir;
    QString strBase; // the public address of the HTTP side, without a trailing "/"
    QString strCodePage = QStringLiteral("GBK");
};

// Answers the report side's requests from the catalog directory, read afresh for every request
// that needs it, and logs every request and every refusal as one JSON line.
class ReportService {
public:
    ReportService(ServiceSettings settings, ReportLog& log);

    // The reply bytes: text in the code page and a zero byte; empty for a malformed request.
    QByteArray Answer(const QByteArray& request, const QString& strPeer);
    void Refused(const QString& strPeer, const QString& strReason, qsizetype nBytes);

private:
    void LogProblems(const QStringList& problems);

    const ServiceSettings m_settings;
    ReportLog& m_log;
    std::mutex m_mutex;
    QStringList m_lastProblems; // logged once until they change
};
