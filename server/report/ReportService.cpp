#include "server/report/ReportService.h"

#include "common/net/ReportFraming.h"
#include "common/platform/CodePage.h"
#include "server/replies/ReplyText.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

struct RequestNames {
    QString strRequest;
    QStringList fields;
};

RequestNames NamesOf(ReportType eType) {
    switch (eType) {
    case ReportType::Startup:
        return {u"startup"_s, {u"mac"_s, u"ip"_s, u"time"_s, u"firststart"_s}};
    case ReportType::Version:
        return {u"version"_s, {u"mac"_s, u"ip"_s, u"sertime"_s, u"version"_s}};
    case ReportType::Catalog:
        return {u"catalog"_s, {u"mac"_s, u"ip"_s, u"lasttime"_s}};
    case ReportType::Order:
        return {u"order"_s, {u"mac"_s, u"ip"_s, u"pxtime"_s}};
    case ReportType::ToolRun:
        return {u"toolrun"_s, {u"mac"_s, u"ip"_s, u"tool"_s, u"game"_s, u"type"_s, u"time"_s}};
    case ReportType::Feedback:
        break;
    }
    return {u"feedback"_s, {u"mac"_s, u"ip"_s, u"time"_s, u"game"_s, u"entry"_s, u"text"_s}};
}

} // namespace

ReportService::ReportService(ServiceSettings settings, LiveCatalog& catalog, ReportSink& sink)
    : m_settings(std::move(settings)), m_ok(ToCodePage(u"OK"_s, m_settings.strCodePage) + '\0'),
      m_catalog(catalog), m_sink(sink) {}

std::shared_ptr<PreparedReplies> ReportService::Replies() {
    std::shared_ptr<const CatalogSnapshot> pSnapshot = m_catalog.Current();
    std::lock_guard lock(m_mutex);
    if (!m_pReplies || m_pReplies->Snapshot() != pSnapshot)
        m_pReplies = std::make_shared<PreparedReplies>(std::move(pSnapshot), m_settings.strBase,
                                                       m_settings.strCodePage);
    return m_pReplies;
}

void ReportService::Answer(const QByteArray& request, const QString& strPeer,
                           const Refusal& refusal, Reply reply) {
    const RequestParse parse = ParseRequest(request, m_settings.strCodePage);
    if (!parse.request) {
        refusal(parse.strError, request.size());
        reply({});
        return;
    }
    const ParsedRequest& parsed = *parse.request;
    const RequestNames names = NamesOf(parsed.eType);
    QJsonObject entry{{u"peer"_s, strPeer}, {u"request"_s, names.strRequest}};
    for (qsizetype i = 0; i < names.fields.size(); ++i)
        entry.insert(names.fields[i], parsed.fields[i]);

    std::shared_ptr<const PreparedReply> pPrepared;
    if (parsed.eType == ReportType::Catalog || parsed.eType == ReportType::Order ||
        parsed.eType == ReportType::Version) {
        const std::shared_ptr<PreparedReplies> pReplies = Replies();
        const qint64 nStamp = StampValue(parsed.fields[2]);
        pPrepared = parsed.eType == ReportType::Catalog ? pReplies->Catalog(nStamp)
                    : parsed.eType == ReportType::Order
                        ? pReplies->Order(nStamp)
                        : pReplies->Version(nStamp, parsed.fields[0]);
        for (auto it = pPrepared->logFields.begin(); it != pPrepared->logFields.end(); ++it)
            entry.insert(it.key(), it.value());
    }
    QByteArray bytes = pPrepared ? pPrepared->bytes : m_ok;
    m_sink.Record(std::move(entry),
                  [reply = std::move(reply), bytes = std::move(bytes)] { reply(bytes); });
}
