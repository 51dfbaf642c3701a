#include "server/VersionReply.h"

#include "common/platform/CodePage.h"
#include "server/ReplyText.h"

using namespace Qt::StringLiterals;

VersionReply BuildVersionReply(const std::optional<ClientRelease>& client,
                               const QString& strSentSerTime, const QString& strBase,
                               const QString& strCodePage, qsizetype nLimit) {
    VersionReply reply;
    const QString strCurrent = JoinFields({u"^1"_s, u"0"_s, u"0"_s, u"0"_s});
    if (!client || client->nSerTime <= StampValue(strSentSerTime)) {
        reply.strText = strCurrent;
        return reply;
    }
    const QString strNewer = JoinFields(
        {u"^1"_s, u"0"_s, u"0"_s, u"1"_s, QString::number(client->nSerTime),
         WireText(client->strVersion), WireText(ResolveAddress(strBase, client->strPackage))});
    // A cut address would send the updater to a wrong file.
    reply.bTooLong = ToCodePage(strNewer, strCodePage).size() >= nLimit;
    reply.bNewer = !reply.bTooLong;
    reply.strText = reply.bNewer ? strNewer : strCurrent;
    return reply;
}
