#include "server/replies/VersionReply.h"

#include "common/net/VersionReplyLayout.h"
#include "common/platform/CodePage.h"
#include "server/replies/ReplyText.h"

VersionReply BuildVersionReply(const std::optional<ClientRelease>& client,
                               const QString& strSentSerTime, const QString& strBase,
                               const QString& strCodePage, qsizetype nLimit) {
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
    reply.strText = reply.bNewer ? strNewer : strCurrent;
    return reply;
}
