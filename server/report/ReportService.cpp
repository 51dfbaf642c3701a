#include "server/report/ReportService.h"

#include "common/net/ReportFraming.h"
#include "common/platform/CodePage.h"
#include "server/catalog/CatalogLoader.h"
#include "server/replies/CatalogReply.h"
#include "server/replies/OrderReply.h"
#include "server/replies/ReplyText.h"
#include "server/replies/VersionReply.h"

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

ReportService::ReportService(ServiceSettings settings, ReportLog& log)
    : m_settings(std::move(settings)), m_log(log) {}

QByteArray ReportService::Answer(const QByteArray& request, const QString& strPeer) {
    const RequestParse parse = ParseRequest(request, m_settings.strCodePage);
    if (!parse.request) {
        Refused(strPeer, parse.strError, request.size());
        return {};
    }
    const ParsedRequest& parsed = *parse.request;
    const RequestNames names = NamesOf(parsed.eType);
    QJsonObject entry{{u"peer"_s, strPeer}, {u"request"_s, names.strRequest}};
    for (qsizetype i = 0; i < names.fields.size(); ++i)
        entry.insert(names.fields[i], parsed.fields[i]);

    const qsizetype nLimit = LayoutOf(parsed.eType).nReplyLimit;
    QString strReply = u"OK"_s;
    if (parsed.eType == ReportType::Catalog || parsed.eType == ReportType::Order ||
        parsed.eType == ReportType::Version) {
        const CatalogSnapshot snapshot = LoadCatalog(m_settings.strCatalogDir);
        LogProblems(snapshot.problems);
        const QString& strStamp = parsed.fields[2];
        if (parsed.eType == ReportType::Catalog) {
            const CatalogReply reply = BuildCatalogReply(
                snapshot, StampValue(strStamp), m_settings.strBase, m_settings.strCodePage, nLimit);
            entry.insert(u"records"_s, reply.nRecords);
            entry.insert(u"left"_s, reply.nLeft);
            strReply = reply.strText;
        } else if (parsed.eType == ReportType::Order) {
            const OrderReply reply = BuildOrderReply(snapshot.orders, StampValue(strStamp),
                                                     m_settings.strCodePage, nLimit);
            entry.insert(u"moves"_s, reply.nMoves);
            entry.insert(u"dropped"_s, reply.nDropped);
            strReply = reply.strText;
        } else {
            const VersionReply reply = BuildVersionReply(
                snapshot.client, strStamp, m_settings.strBase, m_settings.strCodePage, nLimit);
            entry.insert(u"newer"_s, reply.bNewer);
            if (reply.bTooLong)
                entry.insert(u"problem"_s, u"client record too long for a reply"_s);
            strReply = reply.strText;
        }
    }
    m_log.Write(entry);
    return ToCodePage(strReply, m_settings.strCodePage) + '\0';
}

void ReportService::Refused(const QString& strPeer, const QString& strReason, qsizetype nBytes) {
    m_log.Write({{u"peer"_s, strPeer}, {u"refused"_s, strReason}, {u"bytes"_s, nBytes}});
}

void ReportService::LogProblems(const QStringList& problems) {
    {
        std::lock_guard lock(m_mutex);
        if (problems == m_lastProblems)
            return;
        m_lastProblems = problems;
    }
    for (const QString& strProblem : problems)
        m_log.Write({{u"catalog_problem"_s, strProblem}});
}
