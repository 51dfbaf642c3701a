/*
 * Splits the reply into fields and decides by field 3 before reading the others; each index is
 * covered by a size test first.
 */
#include "desk/serverlink/VersionReply.h"

#include "common/net/ReportFraming.h"

namespace {

constexpr qsizetype FIELD_NEWER = 3;
constexpr qsizetype FIELD_SERTIME = 4;
constexpr qsizetype FIELD_VERSION = 5;
constexpr qsizetype FIELD_CLIENTADD = 6;

} // namespace

CVersionReply ParseVersionReply(const QString& strReply) {
    const QStringList fields = SplitFields(strReply, DC1);
    CVersionReply reply;
    if (fields.size() <= FIELD_NEWER || fields[FIELD_NEWER] != u"1")
        return reply;
    // Indexes count from 0, so Newer needs at least seven fields; "1" in field 3 with six fields
    // gives Incomplete.
    if (fields.size() <= FIELD_CLIENTADD) {
        reply.m_eNews = VersionNews::Incomplete;
        return reply;
    }
    reply.m_eNews = VersionNews::Newer;
    // The descriptor takes version before sertime, while the reply carries sertime first.
    reply.m_newClient = {fields[FIELD_VERSION], fields[FIELD_SERTIME], fields[FIELD_CLIENTADD]};
    return reply;
}
