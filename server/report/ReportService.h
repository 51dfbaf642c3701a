#pragma once

#include "server/catalog/LiveCatalog.h"
#include "server/replies/PreparedReplies.h"
#include "server/store/ReportSink.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

struct ServiceSettings {
    QString strBase; // the public address of the HTTP side, without a trailing "/"
    QString strCodePage = QStringLiteral("GBK");
};

// Answers the report side's requests from the catalog in memory. Every request goes to the sink
// as one entry, and its reply is handed on only once the sink has kept it.
class ReportService {
public:
    // The reply bytes: text in the code page and a zero byte; empty for a malformed request,
    // which closes the connection without a reply. May run on any thread.
    using Reply = std::function<void(QByteArray bytes)>;
    // What a connection that brought no valid request is refused for.
    using Refusal = std::function<void(const QString& strReason, qsizetype nBytes)>;

    ReportService(ServiceSettings settings, LiveCatalog& catalog, ReportSink& sink);

    void Answer(const QByteArray& request, const QString& strPeer, const Refusal& refusal,
                Reply reply);

private:
    std::shared_ptr<PreparedReplies> Replies();

    const ServiceSettings m_settings;
    const QByteArray m_ok; // the reply to a report
    LiveCatalog& m_catalog;
    ReportSink& m_sink;
    std::mutex m_mutex;
    std::shared_ptr<PreparedReplies> m_pReplies; // of the newest snapshot seen
};
