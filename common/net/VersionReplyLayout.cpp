/*
 * Converts version replies between text and VersionReplyValues. The flag separates Current from
 * the other two, and the number of fields separates Newer from Incomplete, which is therefore
 * written as the flag alone.
 */
#include "common/net/VersionReplyLayout.h"

#include "common/net/ReplyFields.h"

using namespace Qt::StringLiterals;

QString WriteVersionReply(const VersionReplyValues& values) {
    QStringList fields = ReplyLeadingFields(ReportType::Version);
    if (values.eNews == VersionNews::Current) {
        fields << u"0"_s;
        return JoinReplyFields(fields);
    }
    fields << REPLY_FLAG_ON.toString();
    if (values.eNews == VersionNews::Newer)
        fields << values.strSerTime << values.strVersion << values.strClientAdd;
    return JoinReplyFields(fields);
}

VersionReplyValues ReadVersionReply(const QString& strReply) {
    const QStringList fields = SplitFields(strReply, DC1);
    VersionReplyValues values;
    if (!ReplyFlagOn(fields, VERSION_FIELD_NEWER))
        return values;
    // Testing the highest index covers all three accesses below. Seven fields are needed; empty
    // ones count as present and further ones are ignored.
    if (fields.size() <= VERSION_FIELD_CLIENTADD) {
        values.eNews = VersionNews::Incomplete;
        return values;
    }
    values.eNews = VersionNews::Newer;
    values.strSerTime = fields[VERSION_FIELD_SERTIME];
    values.strVersion = fields[VERSION_FIELD_VERSION];
    values.strClientAdd = fields[VERSION_FIELD_CLIENTADD];
    return values;
}
