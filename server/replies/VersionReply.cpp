#include "server/replies/VersionReply.h"

#include "common/net/VersionReplyLayout.h"
#include "common/platform/CodePage.h"
#include "server/replies/ReplyText.h"
#include "server/rollout/RolloutChoice.h"

VersionReply BuildVersionReply(const std::optional<ClientRelease>& catalogClient,
                               const ClientRollout& rollout, const QString& strMac,
                               const QString& strSentSerTime, const QString& strBase,
                               const QString& strCodePage, qsizetype nLimit) {
    const std::optional<ClientRelease> client = ClientOffered(catalogClient, rollout, strMac);
    VersionReply reply;
    const QString strCurrent = WriteVersionReply({});
    if (!client || client->nSerTime <= StampValue(strSentSerTime)) {
        reply.strText = strCurrent;
        return reply;
    }
    const QString strNewer = WriteVersionReply(
        {VersionNews::Newer, QString::number(client->nSerTime), WireText(client->strVersion),
         WireText(ResolveAddress(strBase, client->strPackage))});
    // A cut address would send the updater to a wrong file.
    reply.bTooLong = ToCodePage(strNewer, strCodePage).size() >= nLimit;
    reply.bNewer = !reply.bTooLong;
    reply.nOfferedSerTime = reply.bNewer ? client->nSerTime : 0;
    reply.strText = reply.bNewer ? strNewer : strCurrent;
    return reply;
}
