#include "server/replies/PreparedReplies.h"

#include "common/net/ReportFraming.h"
#include "common/platform/CodePage.h"
#include "server/replies/CatalogReply.h"
#include "server/replies/OrderReply.h"
#include "server/replies/VersionReply.h"
#include "server/rollout/RolloutChoice.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Stamps are whatever clients send: past this many a kind, replies are built and not kept.
constexpr qsizetype kMaxKeptStamps = 4096;

} // namespace

PreparedReplies::PreparedReplies(std::shared_ptr<const CatalogSnapshot> pSnapshot, QString strBase,
                                 QString strCodePage)
    : m_pSnapshot(std::move(pSnapshot)), m_strBase(std::move(strBase)),
      m_strCodePage(std::move(strCodePage)) {}

template <typename Build>
std::shared_ptr<const PreparedReply> PreparedReplies::Lookup(Cache& cache, qint64 nStamp,
                                                             Build build) {
    {
        std::shared_lock lock(m_mutex);
        const auto it = cache.constFind(nStamp);
        if (it != cache.constEnd())
            return *it;
    }
    auto pReply = std::make_shared<const PreparedReply>(build());
    std::unique_lock lock(m_mutex);
    if (cache.size() < kMaxKeptStamps)
        cache.insert(nStamp, pReply);
    return pReply;
}

std::shared_ptr<const PreparedReply> PreparedReplies::Version(qint64 nSerTime, QStringView mac) {
    const std::optional<ClientRelease> offered =
        ClientOffered(m_pSnapshot->client, m_pSnapshot->rollout, mac);
    const bool bCurrent = offered && offered->nSerTime == m_pSnapshot->client->nSerTime;
    return Lookup(bCurrent ? m_versions : m_previousVersions, nSerTime, [&] {
        const VersionReply reply =
            BuildVersionReply(offered, QString::number(nSerTime), m_strBase, m_strCodePage,
                              LayoutOf(ReportType::Version).nReplyLimit);
        QJsonObject fields{{u"newer"_s, reply.bNewer}};
        if (reply.bNewer) {
            fields.insert(u"offered_version"_s, offered->strVersion);
            fields.insert(u"offered_sertime"_s, offered->nSerTime);
        }
        if (reply.bTooLong)
            fields.insert(u"problem"_s, u"client record too long for a reply"_s);
        return PreparedReply{ToCodePage(reply.strText, m_strCodePage) + '\0', fields};
    });
}

std::shared_ptr<const PreparedReply> PreparedReplies::Catalog(qint64 nLastTime) {
    return Lookup(m_catalogs, nLastTime, [&] {
        const CatalogReply reply =
            BuildCatalogReply(*m_pSnapshot, nLastTime, m_strBase, m_strCodePage,
                              LayoutOf(ReportType::Catalog).nReplyLimit);
        return PreparedReply{ToCodePage(reply.strText, m_strCodePage) + '\0',
                             {{u"records"_s, reply.nRecords}, {u"left"_s, reply.nLeft}}};
    });
}

std::shared_ptr<const PreparedReply> PreparedReplies::Order(qint64 nPxTime) {
    return Lookup(m_orders, nPxTime, [&] {
        const OrderReply reply = BuildOrderReply(m_pSnapshot->orders, nPxTime, m_strCodePage,
                                                 LayoutOf(ReportType::Order).nReplyLimit);
        return PreparedReply{ToCodePage(reply.strText, m_strCodePage) + '\0',
                             {{u"moves"_s, reply.nMoves}, {u"dropped"_s, reply.nDropped}}};
    });
}
